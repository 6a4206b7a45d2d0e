// Blanking what Coin does not know out of a VRML text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "reading/vrml_repair.h"

namespace pelorane::coin {
namespace {

// Collapses blanks, so expectations read as VRML.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
  std::string name = param.param.what;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

struct FieldCase {
  const char* what;
  std::string text;
  int line;
  std::string field;
  std::string expected;
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.what; }

class RemoveFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RemoveFieldTest, BlanksTheFieldAndItsValue) {
  std::string text = GetParam().text;
  ASSERT_TRUE(removeField(text, GetParam().line, GetParam().field));
  EXPECT_EQ(squeezed(text), GetParam().expected);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
            std::count(GetParam().text.begin(), GetParam().text.end(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Values, RemoveFieldTest,
    ::testing::Values(
        FieldCase{"string", "T { a \"x y\" b 1 }", 1, "a", "T { b 1 }"},
        FieldCase{"numbers", "T { a 1 -2.5 3e2 b TRUE }", 1, "a", "T { b TRUE }"},
        FieldCase{"keyword", "T { a FALSE b 1 }", 1, "a", "T { b 1 }"},
        FieldCase{"list over lines", "T {\n a [ 1 2,\n 3 ]\n b 1 }", 2, "a", "T { b 1 }"},
        FieldCase{"node", "T { a DEF N U { c [ 1 ] } b 1 }", 1, "a", "T { b 1 }"},
        FieldCase{"use", "T { a USE N b 1 }", 1, "a", "T { b 1 }"},
        FieldCase{"reported below", "T {\n a\n 7 }", 3, "a", "T { }"},
        FieldCase{"comment kept apart", "T { # a\n a 1 }", 2, "a", "T { # a }"},
        FieldCase{"name inside a string", "T { s \"a\" a 2 }", 1, "a", "T { s \"a\" }"}),
    caseName<FieldCase>);

TEST(RemoveField, NotFoundOnTheLineOrAbove) {
  std::string text = "T { a 1 }\nU { b 2 }\n";
  EXPECT_FALSE(removeField(text, 1, "b"));
  EXPECT_EQ(text, "T { a 1 }\nU { b 2 }\n");
}

TEST(RemoveField, FieldAtTheEndOfItsNodeKeepsTheBrace) {
  std::string text = "T { a }\nU { }";
  ASSERT_TRUE(removeField(text, 1, "a"));
  EXPECT_EQ(squeezed(text), "T { } U { }");
}

TEST(RemoveFieldEverywhere, BlanksTheFieldInEveryNodeOfTheType) {
  std::string text =
      "G { children [\n"
      "  S { t ImageTexture { url \"a\" alpha \"X\" } }\n"
      "  S { t DEF T ImageTexture { alpha \"Y\" url \"b\" } }\n"
      "  Other { alpha 1 }\n"
      "  S { t ImageTexture { url [ \"alpha\" ] } }\n"
      "] }";
  EXPECT_EQ(removeFieldEverywhere(text, "VRMLImageTexture", "alpha"), 2);
  EXPECT_EQ(squeezed(text),
            "G { children [ S { t ImageTexture { url \"a\" } } "
            "S { t DEF T ImageTexture { url \"b\" } } Other { alpha 1 } "
            "S { t ImageTexture { url [ \"alpha\" ] } } ] }");
}

TEST(RemoveFieldEverywhere, NodesOfOtherTypesAreLeftAlone) {
  std::string text = "A { f 1 } B { g A { } }";
  EXPECT_EQ(removeFieldEverywhere(text, "VRMLB", "f"), 0);
  EXPECT_EQ(text, "A { f 1 } B { g A { } }");
}

struct NodeCase {
  const char* what;
  std::string text;
  int line;
  std::string node;
  std::string expected;
};

void PrintTo(const NodeCase& c, std::ostream* out) { *out << c.what; }

class RemoveNodeTest : public ::testing::TestWithParam<NodeCase> {};

TEST_P(RemoveNodeTest, BlanksTheNode) {
  std::string text = GetParam().text;
  ASSERT_TRUE(removeNode(text, GetParam().line, GetParam().node));
  EXPECT_EQ(squeezed(text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RemoveNodeTest,
    ::testing::Values(
        NodeCase{"in a list", "G { children [ A { } X { u \"}\" v [ 1 ] } B { } ] }", 1, "X",
                 "G { children [ A { } B { } ] }"},
        NodeCase{"with its name", "G { children [ DEF N X { } ] }", 1, "X", "G { children [ ] }"},
        NodeCase{"field value", "S { geometry X { a 1 } }", 1, "X", "S { geometry NULL }"},
        NodeCase{"top level", "A { }\nX {\n}\nB { }", 3, "X", "A { } B { }"},
        NodeCase{"after a use", "G { children [ USE A X { } ] }", 1, "X",
                 "G { children [ USE A ] }"}),
    caseName<NodeCase>);

TEST(RemoveNode, AShortNodeKeepsItsLineBreaks) {
  const std::string before = "S { geometry X\n{\n}\n}\nA { }";
  std::string text = before;
  ASSERT_TRUE(removeNode(text, 2, "X"));
  EXPECT_EQ(squeezed(text), "S { geometry NULL } A { }");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
            std::count(before.begin(), before.end(), '\n'));
}

TEST(RemoveFieldEverywhere, AValueCutShortByTheEndOfTheText) {
  std::string text = "Transform { bogus 1 2 } Group {} Group {} Transform { bogus USE";
  EXPECT_EQ(removeFieldEverywhere(text, "VRMLTransform", "bogus"), 2);
  EXPECT_EQ(squeezed(text), "Transform { } Group {} Group {} Transform {");
}

TEST(RemoveNode, AWordThatIsNoNodeIsLeftAlone) {
  std::string text = "T { X 1 }";
  EXPECT_FALSE(removeNode(text, 1, "X"));
  EXPECT_EQ(text, "T { X 1 }");
}

struct UseCase {
  const char* what;
  std::string text;
  int line;
  std::string expected;  // "" when it is not found there
};

void PrintTo(const UseCase& c, std::ostream* out) { *out << c.what; }

class RemoveUseTest : public ::testing::TestWithParam<UseCase> {};

TEST_P(RemoveUseTest, BlanksTheUseAndLeavesAValue) {
  std::string text = GetParam().text;
  EXPECT_EQ(removeUse(text, GetParam().line, "N"), !GetParam().expected.empty());
  EXPECT_EQ(squeezed(text),
            GetParam().expected.empty() ? squeezed(GetParam().text) : GetParam().expected);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
            std::count(GetParam().text.begin(), GetParam().text.end(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Values, RemoveUseTest,
    ::testing::Values(UseCase{"in a list", "G { children [ USE A USE N B { } ] }", 1,
                              "G { children [ USE A B { } ] }"},
                      UseCase{"field value", "S { geometry USE N }", 1, "S { geometry NULL }"},
                      UseCase{"list value", "G { children USE N }", 1, "G { children NULL }"},
                      UseCase{"top level", "A { }\nUSE\nN\nB { }", 3, "A { } B { }"},
                      UseCase{"on a line above", "S {\n geometry USE N\n\n}", 3,
                              "S { geometry NULL }"},
                      UseCase{"a DEF is no USE", "G { children [ DEF N X { } ] }", 1, ""},
                      UseCase{"another name", "G { children [ USE M ] }", 1, ""}),
    caseName<UseCase>);

TEST(EmptyListForNull, ANullListHoldsNoNode) {
  std::string text = "G {\n children NULL\n}";
  ASSERT_TRUE(emptyListForNull(text, 2, "children"));
  EXPECT_EQ(squeezed(text), "G { children [ ] }");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST(EmptyListForNull, AListThatHoldsSomethingIsLeftAlone) {
  for (std::string text : {"G { children [ ] }", "G { children USE N }", "G { other NULL }"}) {
    const std::string before = text;
    EXPECT_FALSE(emptyListForNull(text, 1, "children")) << before;
    EXPECT_EQ(text, before);
  }
}

}  // namespace
}  // namespace pelorane::coin
