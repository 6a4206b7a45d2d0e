// The pass over a world's text before Coin reads it: which arrays are taken out, what stands
// in their place, and the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "reading/vrml_scan.h"
#include "support/row_name.h"

namespace pelorane::coin {
namespace {

// A list of `count` numbers written as `number`.
std::string list(int count, const std::string& number) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += ' ' + number + (i % 8 == 7 ? ",\n" : ",");
  return text + " ]";
}

ScanLimits smallArrays() {
  ScanLimits limits;
  limits.minArrayNumbers = 6;
  return limits;
}

struct TakenCase {
  const char* name;
  std::string text;
  bool taken;
  bool integral;
};

void PrintTo(const TakenCase& c, std::ostream* out) { *out << c.name; }

class TakenTest : public ::testing::TestWithParam<TakenCase> {};

TEST_P(TakenTest, TakesOnlyPlainNumbersOfKnownFields) {
  const TakenCase& c = GetParam();
  const ScannedText scanned = scanText(c.text, 7, smallArrays());
  ASSERT_FALSE(scanned.fault);
  ASSERT_EQ(scanned.arrays.size(), c.taken ? 1U : 0U);
  if (!c.taken) {
    EXPECT_EQ(scanned.text, c.text);
    return;
  }
  EXPECT_EQ(scanned.arrays[0].integral, c.integral);
  EXPECT_NE(scanned.text.find("[ 8371201 7 0 8371201 7 0"), std::string::npos) << scanned.text;
  // Line numbers after the array stay those of the file.
  EXPECT_EQ(std::count(scanned.text.begin(), scanned.text.end(), '\n'),
            std::count(c.text.begin(), c.text.end(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakenTest,
    ::testing::Values(
        TakenCase{"points", "Coordinate { point " + list(12, "1.5") + " }", true, false},
        TakenCase{"indices", "IndexedFaceSet { coordIndex " + list(12, "-1") + " }", true, true},
        TakenCase{"mixed becomes reals", "Coordinate { point [ 1 2 3 4 5 6.5 ] }", true, false},
        TakenCase{"comments inside", "Coordinate { point [ 1 2 3 # a\n 4 5 6 ] }", true, true},
        TakenCase{"short list stays", "Coordinate { point [ 1 2 3 ] }", false, false},
        TakenCase{"unknown field stays", "Group { children " + list(12, "1") + " }", false, false},
        TakenCase{"rotations stay", "OrientationInterpolator { keyValue " + list(12, "1") + " }",
                  false, false},
        TakenCase{"positions taken", "PositionInterpolator { keyValue " + list(12, "1") + " }",
                  true, true},
        // Reals for Coin to read into an integer field itself, where it takes 010 for octal.
        TakenCase{"octal-looking as reals", "Coordinate { point " + list(12, "010") + " }", true,
                  false},
        TakenCase{"prototype stays",
                  "PROTO P [ field MFVec3f point " + list(12, "1") + " ] { Coordinate { point " +
                      list(12, "1") + " } } P { point " + list(12, "1") + " }",
                  true, true},
        TakenCase{"hexadecimal stays", "Coordinate { point " + list(12, "0x1F") + " }", false,
                  false},
        TakenCase{"words stay", "Coordinate { point [ 1 2 3 4 5 USE ] }", false, false},
        TakenCase{"beyond 32 bits stays", "Coordinate { point " + list(12, "4294967296") + " }",
                  false, false},
        TakenCase{"unclosed stays", "Coordinate { point [ 1 2 3 4 5 6 7", false, false},
        TakenCase{"inside a string stays", "WorldInfo { info \"point [ 1 2 3 4 5 6 ]\" }", false,
                  false}),
    [](const auto& param) {
      std::string name = param.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST(ScanText, ArraysKeepTheirValuesAsCoinWouldReadThem) {
  const ScannedText scanned =
      scanText("C { point [ 0.1, -2e3 +4 .5 7. 1e-45 ] coordIndex [ 0 1 +2 -1 2147483647 -7 ] }", 1,
               smallArrays());
  ASSERT_EQ(scanned.arrays.size(), 2U);
  EXPECT_EQ(scanned.arrays[0].reals, (std::vector<float>{static_cast<float>(0.1), -2000.0F, 4.0F,
                                                         0.5F, 7.0F, static_cast<float>(1e-45)}));
  EXPECT_EQ(scanned.arrays[1].integers, (std::vector<std::int32_t>{0, 1, 2, -1, 2147483647, -7}));
}

TEST(ScanText, MarkersNameTheirArrayInOrder) {
  const std::string text = "A { point " + list(6, "1") + " } B { vector " + list(6, "2") + " }";
  const ScannedText scanned = scanText(text, 3, smallArrays());
  ASSERT_EQ(scanned.arrays.size(), 2U);
  EXPECT_NE(scanned.text.find("3 0 8371201 3 0"), std::string::npos);
  EXPECT_NE(scanned.text.find("3 1 8371201 3 1"), std::string::npos);
  EXPECT_EQ(scanned.arrays[1].integers.front(), 2);
}

TEST(ScanText, NotesEveryInlineUrl) {
  const ScannedText scanned = scanText(
      "Inline { url \"a.wrl\" } Anchor { url \"no.wrl\" } Inline { url [ \"b\\\"c.wrl\" # x\n"
      " \"d.wrl\" ] }",
      1, ScanLimits{});
  EXPECT_EQ(scanned.inlineUrls, (std::vector<std::string>{"a.wrl", "b\"c.wrl", "d.wrl"}));
}

struct BoundCase {
  const char* name;
  std::string text;
  int line;
  const char* reason;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class BoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundTest, TextBeyondABoundIsAFaultOnItsLine) {
  ScanLimits limits;
  limits.maxNameLength = 10;
  limits.maxStringLength = 20;
  limits.maxDepth = 4;
  const ScannedText scanned = scanText(GetParam().text, 1, limits);
  ASSERT_TRUE(scanned.fault);
  EXPECT_EQ(scanned.fault->line, GetParam().line);
  EXPECT_NE(scanned.fault->reason.find(GetParam().reason), std::string::npos)
      << scanned.fault->reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundTest,
    ::testing::Values(BoundCase{"name", "Group {\n DEF ABCDEFGHIJK Group {} }", 2, "nom"},
                      BoundCase{"string", "\n\nWorldInfo { info \"0123456789012345678901\" }", 3,
                                "chaîne"},
                      BoundCase{"depth", "A { b [ C { d [\nE { } ] } ] }", 2, "imbrication"}),
    testing_support::RowName());

TEST(ScanText, DepthCountsFromWhereThePartStarts) {
  ScanLimits limits;
  limits.maxDepth = 4;
  EXPECT_FALSE(scanText("A { B { } }", 1, limits, 2).fault);
  EXPECT_TRUE(scanText("A { B { C { } } }", 1, limits, 2).fault);
  EXPECT_EQ(scanText("A { B { } }", 1, limits, 2).maxDepth, 4);
}

struct UnknownCase {
  const char* name;
  std::string text;
  std::string expected;  // blanks collapsed
  std::size_t removed;
};

void PrintTo(const UnknownCase& c, std::ostream* out) { *out << c.name; }

class UnknownNodeTest : public ::testing::TestWithParam<UnknownCase> {};

std::string collapsed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\n')
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST_P(UnknownNodeTest, BlanksNodesOfUnknownTypesInOnePass) {
  const NodeTypes known = {"Group", "Shape", "Box", "Transform"};
  ScanLimits limits;
  limits.knownNodes = &known;
  const UnknownCase& c = GetParam();
  const ScannedText scanned = scanText(c.text, 1, limits);
  EXPECT_EQ(collapsed(scanned.text), c.expected);
  EXPECT_EQ(scanned.removedNodes.size(), c.removed);
  EXPECT_EQ(std::count(scanned.text.begin(), scanned.text.end(), '\n'),
            std::count(c.text.begin(), c.text.end(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownNodeTest,
    ::testing::Values(
        UnknownCase{"in a list", "Group { children [ X { a \"}\" b [ 1 ] } Box { } ] }",
                    "Group { children [ Box { } ] }", 1},
        UnknownCase{"with its name", "Group { children [ DEF N X {\n} ] }",
                    "Group { children [ ] }", 1},
        UnknownCase{"field value", "Shape { geometry X { } }", "Shape { geometry NULL }", 1},
        UnknownCase{"after a use", "Group { children [ USE A X { } ] }",
                    "Group { children [ USE A ] }", 1},
        UnknownCase{"many at once", "X { }\nY { }\nZ { Group { } }\nBox { }", "Box { }", 3},
        UnknownCase{"declared by a prototype", "PROTO X [ ] { Box { } } X { }",
                    "PROTO X [ ] { Box { } } X { }", 0},
        UnknownCase{"unclosed left to the reader", "Group { children [ X { ",
                    "Group { children [ X {", 0}),
    [](const auto& param) {
      std::string name = param.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(ScanText, RemovedNodesAreNamedWithTheirLine) {
  const NodeTypes known = {"Group"};
  ScanLimits limits;
  limits.knownNodes = &known;
  const ScannedText scanned = scanText("Group {\n children [\n  Odd {\n } ] }", 1, limits);
  ASSERT_EQ(scanned.removedNodes.size(), 1U);
  EXPECT_EQ(scanned.removedNodes[0].line, 3);
  EXPECT_EQ(scanned.removedNodes[0].type, "Odd");
}

class Stopper : public ProgressObserver {
 public:
  bool proceed(std::size_t) override { return ++calls_ < 2; }

 private:
  int calls_ = 0;
};

TEST(ScanText, StopsWhenTheObserverSaysSo) {
  Stopper stopper;
  const std::string text(std::size_t{3} << 20, ' ');
  EXPECT_TRUE(scanText(text, 1, ScanLimits{}, 0, &stopper).stopped);
}

}  // namespace
}  // namespace pelorane::coin
