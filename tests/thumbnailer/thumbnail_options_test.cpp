/*
 * Checks how the thumbnailer reads its command line, with one table of rows for each of two
 * functions. parseOptions turns the arguments into a size, an input and an output, or into an
 * error text. answerFor comes into play for a question such as --help or --version, and gives no
 * value when the arguments are to be parsed as options instead. The rows hold the arguments alone,
 * without the program's name.
 */
#include "thumbnail_options.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace {

using pelorane::thumbnailer::answerFor;
using pelorane::thumbnailer::kDefaultSize;
using pelorane::thumbnailer::parseOptions;

// A size of 0 can mark a misuse because 0 is itself refused as a size; the names in such a row are
// not looked at.
struct OptionsCase {
  const char* name;
  QStringList arguments;
  int size;  // 0: a misuse
  const char* input;
  const char* output;
};

class ParseOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptionsTest, ReadsSizeInputAndOutput) {
  const OptionsCase& row = GetParam();
  QString error;
  const auto options = parseOptions(row.arguments, &error);
  // A refusal must come with a text to show. The return matters: there are no options to compare
  // below.
  if (row.size == 0) {
    EXPECT_FALSE(options.has_value());
    EXPECT_FALSE(error.isEmpty());
    return;
  }
  ASSERT_TRUE(options.has_value()) << qPrintable(error);
  EXPECT_EQ(options->size, row.size);
  // Decoded as UTF-8, as the NoSize row has an accented output name.
  EXPECT_EQ(options->input, QString::fromUtf8(row.input));
  EXPECT_EQ(options->output, QString::fromUtf8(row.output));
}

// The bounds are tested on both sides: 1 and 2048 pass, 0 and 2049 do not. The size may stand
// before, between or after the names, but needs a value after -s. Exactly two names are wanted,
// and an empty one is refused although the count is right.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseOptionsTest,
    testing::Values(
        OptionsCase{"SizeFirst", {"-s", "128", "a.wrl", "a.png"}, 128, "a.wrl", "a.png"},
        OptionsCase{"NoSize", {"a.wrz", "vignette é.png"}, kDefaultSize, "a.wrz", "vignette é.png"},
        OptionsCase{"SizeBetween", {"a.wrl", "-s", "512", "a.png"}, 512, "a.wrl", "a.png"},
        OptionsCase{"SizeLast", {"a.wrl", "a.png", "-s", "1"}, 1, "a.wrl", "a.png"},
        OptionsCase{"LargestSize", {"-s", "2048", "a.wrl", "a.png"}, 2048, "a.wrl", "a.png"},
        OptionsCase{"SizeTooLarge", {"-s", "2049", "a.wrl", "a.png"}, 0, "", ""},
        OptionsCase{"SizeZero", {"-s", "0", "a.wrl", "a.png"}, 0, "", ""},
        OptionsCase{"SizeNegative", {"-s", "-5", "a.wrl", "a.png"}, 0, "", ""},
        OptionsCase{"SizeNotANumber", {"-s", "grand", "a.wrl", "a.png"}, 0, "", ""},
        OptionsCase{"SizeMissing", {"a.wrl", "a.png", "-s"}, 0, "", ""},
        OptionsCase{"NoOutput", {"-s", "128", "a.wrl"}, 0, "", ""},
        OptionsCase{"ThreeNames", {"a.wrl", "b.wrl", "a.png"}, 0, "", ""},
        OptionsCase{"EmptyInput", {"", "a.png"}, 0, "", ""}, OptionsCase{"Nothing", {}, 0, "", ""}),
    testing_support::RowName());

struct QuestionCase {
  const char* name;
  QStringList arguments;
  const char* answerStart;  // nullptr: no question, the arguments go to parseOptions
};

class AnswerForTest : public testing::TestWithParam<QuestionCase> {};

TEST_P(AnswerForTest, AnswersOnlyAnExactFirstArgument) {
  const QuestionCase& row = GetParam();
  const std::optional<QString> answer = answerFor(row.arguments);
  // Printing the answer is reached only when the expectation fails, that is when there is one to
  // print.
  if (!row.answerStart) {
    EXPECT_FALSE(answer.has_value()) << qPrintable(*answer);
    return;
  }
  ASSERT_TRUE(answer.has_value());
  // Only the start is compared, so the help may grow below its first line; the final newline is
  // checked apart.
  EXPECT_TRUE(answer->startsWith(QString::fromUtf8(row.answerStart))) << qPrintable(*answer);
  EXPECT_TRUE(answer->endsWith(QLatin1Char('\n')));
}

// The word counts only in first place and in full: --help after a file name, --version after a
// size and --helpme all go unanswered, while arguments following --help change nothing.
// PELORANE_VERSION is a string literal, joined to its neighbours when compiled.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, AnswerForTest,
    testing::Values(
        QuestionCase{
            "Help", {"--help"}, "Utilisation : pelorane-thumbnailer [-s TAILLE] MONDE IMAGE.png\n"},
        QuestionCase{"HelpWithMore", {"--help", "a.wrl"}, "Utilisation : "},
        QuestionCase{"Version", {"--version"}, "pelorane-thumbnailer " PELORANE_VERSION "\n"},
        QuestionCase{"HelpSecond", {"a.wrl", "--help"}, nullptr},
        QuestionCase{"HelpAfterSize", {"-s", "64", "--version"}, nullptr},
        QuestionCase{"LongerWord", {"--helpme", "a.png"}, nullptr},
        QuestionCase{"ShortForm", {"-h"}, nullptr}, QuestionCase{"Nothing", {}, nullptr}),
    testing_support::RowName());

}  // namespace
