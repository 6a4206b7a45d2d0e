/*
 * Checks the answers to --help and --version, and the two texts they print. A table runs each
 * argument list through AnswerCommandLine and compares both the returned status and the written
 * output.
 */
#include "base/command_line_help.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include "support/row_name.h"

namespace {

// The arguments start with the program name; a status of nullopt expects the command line to be
// left unanswered, with nothing written.
struct AnswerCase {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<int> status;
  std::string output;
};

class AnswerCommandLineTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerCommandLineTest, AnswersOnlyTheExactFirstArgument) {
  std::ostringstream out;
  EXPECT_EQ(base::AnswerCommandLine(GetParam().arguments, out), GetParam().status);
  EXPECT_EQ(out.str(), GetParam().output);
}

// Only the argument right after the program name counts, compared exactly: "--help" before "2"
// gives 0, while "--help" after "maison.wrl", in capitals or with more text gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Arguments, AnswerCommandLineTest,
    testing::Values(
        AnswerCase{"Help", {"pelorane", "--help"}, 0, base::UsageText()},
        AnswerCase{"Version", {"pelorane", "--version"}, 0, base::VersionText()},
        AnswerCase{"HelpBeforeAClient", {"pelorane", "--help", "2"}, 0, base::UsageText()},
        AnswerCase{"NoArgument", {"pelorane"}, std::nullopt, ""},
        AnswerCase{"World", {"pelorane", "maison.wrl"}, std::nullopt, ""},
        AnswerCase{"HelpSecond", {"pelorane", "maison.wrl", "--help"}, std::nullopt, ""},
        AnswerCase{"ShortHelp", {"pelorane", "-h"}, std::nullopt, ""},
        AnswerCase{"UpperCase", {"pelorane", "--HELP"}, std::nullopt, ""},
        AnswerCase{"TrailingSpace", {"pelorane", "--version "}, std::nullopt, ""},
        AnswerCase{"Longer", {"pelorane", "--help.wrl"}, std::nullopt, ""}),
    testing_support::RowName());

TEST(UsageTextTest, NamesTheUsageTheClientsAndTheFiles) {
  const std::string usage = base::UsageText();
  for (const char* part : {"pelorane [MONDE [CLIENT]]", "1  Cosmo Player", "2  Cortona",
                           "3  Blaxxun", "4  Pivoron", "VRML.INI", "PELORANE_CLASSES"}) {
    // Looks for presence only, not order; the streamed part names the missing one.
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
}

TEST(VersionTextTest, IsTheProgramNameAndADottedVersion) {
  // regex_match must cover the whole text, so the final newline is required and nothing may follow
  // it.
  EXPECT_TRUE(
      std::regex_match(base::VersionText(), std::regex("pelorane [0-9]+\\.[0-9]+\\.[0-9]+\n")));
}

}  // namespace
