// The pass over a world's text before Coin reads it: which lists are taken out, what stands
// in their place, what the nodes cost, and the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reading/vrml_scan.h"

namespace pelorane::coin {
namespace {

// A list of `count` numbers written as `number`.
std::string list(int count, const std::string& number) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += ' ' + number + (i % 8 == 7 ? ",\n" : ",");
  return text + " ]";
}

// A few types as a VRML97 file names them, as Coin's would be told.
const NodeTypes kTypes = {{"Box", {}},
                          {"Coordinate", {1, {{"point", ArrayElement::Vec3f}}}},
                          {"Coordinate4", {1, {{"point", ArrayElement::Vec4f}}}},
                          {"Extrusion", {4, {{"spine", ArrayElement::Vec3f}}}},
                          {"Group", {}},
                          {"IndexedFaceSet", {1, {{"coordIndex", ArrayElement::Int32}}}},
                          {"OrientationInterpolator", {1, {{"key", ArrayElement::Float}}}},
                          {"PositionInterpolator",
                           {1, {{"key", ArrayElement::Float}, {"keyValue", ArrayElement::Vec3f}}}},
                          {"Script", {}},
                          {"Shape", {}},
                          {"Transform", {}}};

ScanLimits smallArrays() {
  ScanLimits limits;
  limits.minArrayNumbers = 6;
  limits.nodeTypes = &kTypes;
  return limits;
}

std::string rowName(std::string name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

struct TakenCase {
  const char* name;
  std::string text;
  bool taken;
  ArrayElement element;
};

void PrintTo(const TakenCase& c, std::ostream* out) { *out << c.name; }

class TakenTest : public ::testing::TestWithParam<TakenCase> {};

TEST_P(TakenTest, TakesOnlyListsOfFieldsCoinKeepsAsNumbers) {
  const TakenCase& c = GetParam();
  const ScannedText scanned = scanText(c.text, 7, smallArrays());
  ASSERT_FALSE(scanned.fault) << scanned.fault->reason;
  ASSERT_EQ(scanned.arrays.size(), c.taken ? 1U : 0U);
  if (!c.taken) {
    EXPECT_EQ(scanned.text, c.text);
    return;
  }
  EXPECT_EQ(scanned.arrays[0].element, c.element);
  const std::string one = std::to_string(scanned.signature) + " 7 0";
  EXPECT_NE(scanned.text.find("[ " + one + ' ' + one + ' ' + one + ' ' + one + ' '),
            std::string::npos)
      << scanned.text;
  // Line numbers after the list stay those of the file.
  EXPECT_EQ(std::count(scanned.text.begin(), scanned.text.end(), '\n'),
            std::count(c.text.begin(), c.text.end(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakenTest,
    ::testing::Values(
        TakenCase{"points", "Coordinate { point " + list(12, "1.5") + " }", true,
                  ArrayElement::Vec3f},
        TakenCase{"indices", "IndexedFaceSet { coordIndex " + list(12, "-1") + " }", true,
                  ArrayElement::Int32},
        TakenCase{"hexadecimal indices", "IndexedFaceSet { coordIndex " + list(12, "0x1F") + " }",
                  true, ArrayElement::Int32},
        TakenCase{"four components", "Coordinate4 { point " + list(12, "1") + " }", true,
                  ArrayElement::Vec4f},
        TakenCase{"comments inside", "Coordinate { point [ 1 2 3 # a\n 4 5 6 ] }", true,
                  ArrayElement::Vec3f},
        TakenCase{"keys", "OrientationInterpolator { key " + list(12, "1") + " }", true,
                  ArrayElement::Float},
        TakenCase{"positions", "PositionInterpolator { keyValue " + list(12, "1") + " }", true,
                  ArrayElement::Vec3f},
        TakenCase{"short list stays", "Coordinate { point [ 1 2 3 ] }", false, {}},
        TakenCase{"field of no list stays", "Group { children " + list(12, "1") + " }", false, {}},
        TakenCase{"rotations stay",
                  "OrientationInterpolator { keyValue " + list(12, "1") + " }",
                  false,
                  {}},
        TakenCase{"unknown type stays", "GeoCoordinate { point " + list(12, "1") + " }", false, {}},
        TakenCase{"script field stays",
                  "Script { field MFVec3f point " + list(12, "1") + " url \"\" }",
                  false,
                  {}},
        TakenCase{"prototype stays",
                  "PROTO P [ field MFVec3f point " + list(12, "1") + " ] { Coordinate { point " +
                      list(12, "1") + " } } P { point " + list(12, "1") + " }",
                  false,
                  {}},
        TakenCase{"prototype named as a node type stays",
                  "PROTO Coordinate [ field MFVec3f point [ ] ] { Group { } }\n"
                  "Coordinate { point " +
                      list(12, "1") + " }",
                  false,
                  {}},
        // Coin reads a leading 0 as octal in an integer field, and wraps 32 bits.
        TakenCase{"octal looking integers stay",
                  "IndexedFaceSet { coordIndex " + list(12, "010") + " }",
                  false,
                  {}},
        TakenCase{"beyond 32 bits stays",
                  "IndexedFaceSet { coordIndex " + list(12, "4294967296") + " }",
                  false,
                  {}},
        TakenCase{
            "beyond a float stays", "Coordinate { point " + list(12, "1e39") + " }", false, {}},
        TakenCase{"unclosed stays", "Coordinate { point [ 1 2 3 4 5 6 7", false, {}},
        TakenCase{
            "inside a string stays", "WorldInfo { info \"point [ 1 2 3 4 5 6 ]\" }", false, {}}),
    [](const auto& param) { return rowName(param.param.name); });

TEST(ScanText, ListsKeepTheirValuesAsCoinWouldReadThem) {
  const ScannedText scanned = scanText(
      "Coordinate { point [ 0.1, -2e3 +4 .5 7. 1e-45 010 -0 +.25 ] }\n"
      "IndexedFaceSet { coordIndex [ 0 1 +2 -1 2147483647 -7 0x10 -0x10 -2147483648 ] }",
      1, smallArrays());
  ASSERT_EQ(scanned.arrays.size(), 2U);
  EXPECT_EQ(scanned.arrays[0].reals,
            (std::vector<float>{static_cast<float>(0.1), -2000.0F, 4.0F, 0.5F, 7.0F,
                                static_cast<float>(1e-45), 10.0F, -0.0F, 0.25F}));
  EXPECT_EQ(scanned.arrays[1].integers,
            (std::vector<std::int32_t>{0, 1, 2, -1, 2147483647, -7, 16, -16, -2147483647 - 1}));
}

// Numbers of every length around the bounds of the quick reading (19 digits, 22 decimals, 2^53,
// 32 bits), which must give what Coin's reading of a double gives, bit for bit.
TEST(ScanText, NumbersOfAnyLengthReadAsADoubleWouldBe) {
  std::mt19937_64 random(23);
  const auto digits = [&](std::size_t count) {
    std::string written;
    for (std::size_t i = 0; i < count; ++i)
      written += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
    return written;
  };
  std::vector<std::string> reals = {"9007199254740991",
                                    "9007199254740992",
                                    "9007199254740993",
                                    "0.1000000000000000000000001",
                                    "1234567890123456789",
                                    "12345678901234567890",
                                    "-0.0000000000000000000000001"};
  std::vector<std::string> integers = {"2147483647", "-2147483648", "0", "-0", "1000000000"};
  for (int i = 0; i < 20'000; ++i) {
    const std::string sign = random() % 2 == 0 ? "-" : "";
    const auto whole = static_cast<std::size_t>(random() % 21);
    const auto decimals = static_cast<std::size_t>(random() % 25);
    const std::string real =
        sign + digits(whole) + (random() % 4 != 0 ? "." + digits(decimals) : "");
    if (std::any_of(real.begin(), real.end(), [](char c) { return c >= '0' && c <= '9'; }))
      reals.push_back(real);
    const std::string integer = sign + digits(1 + random() % 10);
    const long long value = std::stoll(integer);
    if ((integer[sign.size()] != '0' || integer.size() == sign.size() + 1) &&
        value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max())
      integers.push_back(integer);
  }
  std::string points;
  for (const std::string& real : reals) points += real + ' ';
  // Three to a point: fill the last one.
  while (reals.size() % 3 != 0) {
    reals.emplace_back("1");
    points += "1 ";
  }
  std::string indices;
  for (const std::string& integer : integers) indices += integer + ' ';
  const ScannedText scanned = scanText(
      "Coordinate { point [ " + points + "] }\nIndexedFaceSet { coordIndex [ " + indices + "] }", 1,
      smallArrays());
  ASSERT_FALSE(scanned.fault) << scanned.fault->reason;
  ASSERT_EQ(scanned.arrays.size(), 2U);
  ASSERT_EQ(scanned.arrays[0].reals.size(), reals.size());
  for (std::size_t i = 0; i < reals.size(); ++i) {
    double value = 0;
    ASSERT_EQ(std::from_chars(reals[i].data(), reals[i].data() + reals[i].size(), value).ec,
              std::errc())
        << reals[i];
    const auto expected = static_cast<float>(value);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(scanned.arrays[0].reals[i]),
              std::bit_cast<std::uint32_t>(expected))
        << reals[i];
  }
  ASSERT_EQ(scanned.arrays[1].integers.size(), integers.size());
  for (std::size_t i = 0; i < integers.size(); ++i)
    EXPECT_EQ(scanned.arrays[1].integers[i], std::stoll(integers[i])) << integers[i];
}

TEST(ScanText, MarkersNameTheirListInOrder) {
  const std::string text =
      "Coordinate { point " + list(6, "1") + " } Coordinate { point " + list(6, "2") + " }";
  const ScannedText scanned = scanText(text, 3, smallArrays());
  ASSERT_EQ(scanned.arrays.size(), 2U);
  const std::string signature = std::to_string(scanned.signature);
  EXPECT_NE(scanned.text.find(signature + " 3 0 " + signature + " 3 0"), std::string::npos);
  EXPECT_NE(scanned.text.find(signature + " 3 1 " + signature + " 3 1"), std::string::npos);
  EXPECT_EQ(scanned.arrays[1].reals.front(), 2.0F);
}

TEST(ScanText, TheSignatureIsANumberTheTextNeverWrites) {
  // 10000000 to 10000004 written as Coin would read them into some field: plainly, as a real,
  // in hexadecimal, in octal, and in a short list; then a list to take out.
  const std::string text =
      "Transform { translation 10000000 1.0000001e7 0 }\n"
      "IndexedFaceSet { coordIndex [ 0x989682 046113203 ] }\n"
      "Coordinate { point [ 10000004 0 0 ] }\n"
      "Coordinate { point " +
      list(6, "1") + " }";
  const ScannedText scanned = scanText(text, 1, smallArrays());
  ASSERT_EQ(scanned.arrays.size(), 1U);
  EXPECT_EQ(scanned.signature, 10'000'005);
  const std::string one = std::to_string(scanned.signature) + " 1 0 ";
  EXPECT_NE(scanned.text.find("[ " + one + one + one + one), std::string::npos) << scanned.text;
  // Numbers in lists taken out are not in the text Coin reads.
  EXPECT_EQ(
      scanText("Coordinate { point " + list(6, "10000000") + " }", 1, smallArrays()).signature,
      10'000'000);
}

TEST(ScanText, NotesEveryPartToReadAhead) {
  const ScannedText scanned = scanText(
      "Inline { url \"a.wrl\" } Anchor { url \"no.wrl\" } Inline { url [ \"b\\\"c.wrl\" # x\n"
      " \"d.wrl\" ] }\nEXTERNPROTO E [ field SFColor c ] [ \"lib.wrl#E\" \"#E\" ]\n"
      "EXTERNPROTO F [ ] \"f.wrl\"",
      1, ScanLimits{});
  EXPECT_EQ(scanned.partUrls,
            (std::vector<std::string>{"a.wrl", "b\"c.wrl", "d.wrl", "lib.wrl", "f.wrl"}));
}

struct BoundCase {
  const char* name;
  std::string text;
  int line;
  const char* reason;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class BoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundTest, TextBeyondABoundOrMalformedIsAFaultOnItsLine) {
  ScanLimits limits = smallArrays();
  limits.maxNameLength = 14;
  limits.maxStringLength = 20;
  limits.maxDepth = 4;
  limits.maxNodes = 5;
  const ScannedText scanned = scanText(GetParam().text, 1, limits);
  ASSERT_TRUE(scanned.fault);
  EXPECT_EQ(scanned.fault->line, GetParam().line);
  EXPECT_EQ(scanned.fault->reason.find(GetParam().reason), 0U) << scanned.fault->reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundTest,
    ::testing::Values(
        BoundCase{"name", "Group {\n DEF ABCDEFGHIJKLMNO Group {} }", 2, "nom trop long"},
        BoundCase{"string", "\n\nWorldInfo { info \"0123456789012345678901\" }", 3,
                  "chaîne trop longue"},
        BoundCase{"depth", "A { b [ C { d [\nE { } ] } ] }", 2, "imbrication trop profonde"},
        BoundCase{"nodes", "Group { }\nGroup { }\nGroup { }\nShape { }\nBox { }\nGroup { }", 6,
                  "monde trop grand (plus de 5 nœuds)"},
        BoundCase{"heavy nodes", "Group { }\nExtrusion { }\nExtrusion { }", 3, "monde trop grand"},
        BoundCase{"instances of a prototype",
                  "PROTO P [ ] { Group { children [ Box { } ] } }\nP { }\nP { }", 3,
                  "monde trop grand"},
        BoundCase{"a prototype in its own body", "PROTO P [ ] { Group { children [\n P { } ] } }",
                  2, "le PROTO « P » s'emploie dans sa propre définition"},
        BoundCase{"a prototype through another",
                  "PROTO P [ ] { Group { }\n PROTO Q [ ] { Group { children [ P { } ] } } }", 2,
                  "le PROTO « P » s'emploie dans sa propre définition"},
        BoundCase{"a prototype in its own interface",
                  "PROTO P [ field SFNode n P { } ] { Box { } }", 1,
                  "le PROTO « P » s'emploie dans sa propre définition"},
        BoundCase{"a node in its own definition",
                  "DEF T Transform { children [\n Group { children [ USE T ] } ] }", 2,
                  "le nœud « T » s'emploie dans sa propre définition"},
        BoundCase{"a word among numbers", "Coordinate { point [ 1 2 3\n 4 5 USE ] }", 2,
                  "« USE » n'est pas un nombre (champ point)"},
        BoundCase{"a node among numbers", "Coordinate { point [ 1 2 3\n\n Group { } ] }", 3,
                  "« Group » n'est pas un nombre (champ point)"},
        BoundCase{"a real among integers", "IndexedFaceSet { coordIndex [ 0 1\n 2.5 -1 ] }", 2,
                  "« 2.5 » n'est pas un nombre entier (champ coordIndex)"},
        BoundCase{"hexadecimal among reals", "Coordinate { point [ 0x1F 0 0 ] }", 1,
                  "« 0x1F » n'est pas un nombre (champ point)"},
        BoundCase{"capital hexadecimal", "IndexedFaceSet { coordIndex [ 0X1F ] }", 1,
                  "« 0X1F » n'est pas un nombre entier"},
        BoundCase{"not a number", "Coordinate { point [ 1 nan 2 ] }", 1,
                  "« nan » n'est pas un nombre"},
        BoundCase{"a bracket closing a brace", "Group { children [ Box {\n] } ] }", 2,
                  "« ] » ferme un « { »"},
        BoundCase{"a brace closing a bracket", "Group { children [ Box { }\n} }", 2,
                  "« } » ferme un « [ »"},
        BoundCase{"a count points cannot divide", "\nCoordinate { point [ 1 2 3 4 ] }", 2,
                  "le champ point compte 4 nombres, pas un multiple de 3"}),
    [](const auto& param) { return rowName(param.param.name); });

TEST(ScanText, DepthCountsFromWhereThePartStarts) {
  ScanLimits limits;
  limits.maxDepth = 4;
  EXPECT_FALSE(scanText("A { B { } }", 1, limits, 2).fault);
  EXPECT_TRUE(scanText("A { B { C { } } }", 1, limits, 2).fault);
  EXPECT_EQ(scanText("A { B { } }", 1, limits, 2).maxDepth, 4);
}

struct CostCase {
  const char* name;
  std::string text;
  std::uint64_t nodes;
};

void PrintTo(const CostCase& c, std::ostream* out) { *out << c.name; }

class CostTest : public ::testing::TestWithParam<CostCase> {};

TEST_P(CostTest, NodesCostWhatCoinMakesOfThem) {
  const ScannedText scanned = scanText(GetParam().text, 1, smallArrays());
  ASSERT_FALSE(scanned.fault) << scanned.fault->reason;
  EXPECT_EQ(scanned.nodes, GetParam().nodes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CostTest,
    ::testing::Values(
        CostCase{"one each", "Group { children [ Shape { geometry Box { } } ] }", 3},
        CostCase{"a heavy type", "Extrusion { }", 4},
        CostCase{"shared nodes once", "DEF G Group { } Group { children [ USE G USE G ] }", 2},
        // The body once as Coin reads the PROTO, then once for each instance.
        CostCase{"prototype instances",
                 "PROTO P [ ] { Group { children [ Box { } Box { } ] } } P { } P { }", 9},
        CostCase{
            "nested prototypes",
            "PROTO A [ ] { Group { } } PROTO B [ ] { Group { children [ A { } A { } ] } } B { }",
            7},
        CostCase{"external prototypes", "EXTERNPROTO E [ ] \"e.wrl\" E { } E { }", 2}),
    [](const auto& param) { return rowName(param.param.name); });

TEST(ScanText, PrototypesDoublingAtEachLevelAreBoundedBeforeCoinReadsThem) {
  std::string text = "PROTO P0 [ ] { Group { } }\n";
  for (int level = 1; level < 60; ++level) {
    const std::string below = "P" + std::to_string(level - 1);
    text += "PROTO P" + std::to_string(level) + " [ ] { Group { children [ " + below + " { } " +
            below + " { } ] } }\n";
  }
  text += "P59 { }\n";
  const ScannedText scanned = scanText(text, 1, smallArrays());
  ASSERT_TRUE(scanned.fault);
  EXPECT_EQ(scanned.fault->reason.find("monde trop grand"), 0U) << scanned.fault->reason;
}

TEST(ScanText, FilesReadBeforeCountAgainstTheBound) {
  ScanLimits limits = smallArrays();
  limits.maxNodes = 10;
  limits.nodesBefore = 8;
  EXPECT_FALSE(scanText("Group { } Group { }", 1, limits).fault);
  EXPECT_TRUE(scanText("Group { } Group { } Group { }", 1, limits).fault);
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
  ScanLimits limits = smallArrays();
  limits.blankUnknownNodes = true;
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
        UnknownCase{"holding a list", "X { point " + list(12, "1") + " } Box { }", "Box { }", 1},
        UnknownCase{"declared by a prototype", "PROTO X [ ] { Box { } } X { }",
                    "PROTO X [ ] { Box { } } X { }", 0},
        UnknownCase{"unclosed blanked to the end", "Group { children [ X {\n Y { Z {",
                    "Group { children [", 1}),
    [](const auto& param) { return rowName(param.param.name); });

TEST(ScanText, RemovedNodesAreNamedWithTheirLine) {
  ScanLimits limits = smallArrays();
  limits.blankUnknownNodes = true;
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
  Stopper inList;
  EXPECT_TRUE(
      scanText("Coordinate { point " + list(1 << 20, "1") + " }", 1, smallArrays(), 0, &inList)
          .stopped);
}

}  // namespace
}  // namespace pelorane::coin
