// Unknown nodes are skipped with a warning wherever they stand: alone as a field's value, in a
// list, named by DEF and then used or routed to; the rest of the world is shown.
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <ostream>
#include <string>
#include <vector>

#include "component/test_files.h"
#include "reading/scene_count.h"
#include "reading/world_reader.h"
#include "reading_fixture.h"
#include "support/row_name.h"

namespace pelorane::coin {
namespace {

struct Case {
  const char* name;
  std::string world;  // after the header line
  std::uint64_t shapes;
  std::vector<const char*> warnings;  // each in the warnings, in this order
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class UnknownNodeWorldTest : public test::ReadingTest<testing::TestWithParam<Case>> {};

TEST_P(UnknownNodeWorldTest, IsSkippedAndTheRestShown) {
  const Case& c = GetParam();
  result_ = readWorld(test::writeTestFile(
      dir_, QStringLiteral("monde.wrl"), QByteArray::fromStdString("#VRML V2.0 utf8\n" + c.world)));
  ASSERT_NE(result_.root, nullptr) << qPrintable(result_.error);
  EXPECT_EQ(countScene(result_.root).shapes, c.shapes);
  ASSERT_EQ(result_.warnings.size(), static_cast<qsizetype>(c.warnings.size()))
      << qPrintable(result_.warnings.join(QLatin1Char('\n')));
  for (std::size_t i = 0; i < c.warnings.size(); ++i)
    EXPECT_EQ(result_.warnings[static_cast<qsizetype>(i)], QString::fromUtf8(c.warnings[i]));
}

const char* const kSkipped = "ligne 2 : nœud « UnknownThing » ignoré";
const char* const kUseSkipped = "ligne 3 : USE « N » ignoré, son nœud l'étant";
const std::string kBox = "Shape { geometry Box { } }\n";

INSTANTIATE_TEST_SUITE_P(
    Worlds, UnknownNodeWorldTest,
    testing::Values(
        Case{"AloneAsAListsValue",
             "Transform { children UnknownThing { load FALSE } }\n" + kBox,
             1,
             {kSkipped}},
        Case{"AloneAsANodesValue", "Shape { geometry UnknownThing { } }\n" + kBox, 1, {kSkipped}},
        Case{"InBrackets",
             "Transform { children [ UnknownThing { load FALSE } ] }\n" + kBox,
             1,
             {kSkipped}},
        Case{"UsedInAList",
             "DEF N UnknownThing { load FALSE }\nTransform { children [ USE N " + kBox + "] }\n",
             1,
             {kSkipped, kUseSkipped}},
        Case{"UsedAloneAsAListsValue",
             "Group { children DEF N UnknownThing { } }\nGroup { children USE N }\n" + kBox,
             1,
             {kSkipped, kUseSkipped}},
        Case{"UsedAsANodesValue",
             "DEF N UnknownThing { }\nShape { geometry USE N }\n" + kBox,
             1,
             {kSkipped, kUseSkipped}},
        Case{"UsedAtTheTop", "DEF N UnknownThing { }\nUSE N\n" + kBox, 1, {kSkipped, kUseSkipped}},
        Case{"RoutedToBeforeItIsUsed",
             "DEF N UnknownThing { }\nROUTE T.time TO N.set_x\nTransform { children USE N }\n"
             "DEF T TimeSensor { }\n" +
                 kBox,
             1,
             {kSkipped, "ligne 4 : USE « N » ignoré, son nœud l'étant",
              "ligne 7 : ROUTE de T.time vers N.set_x ignorée : nœud introuvable"}},
        // A PROTO declared in a body is known there only.
        Case{"APrototypeOutsideTheBodyDeclaringIt",
             "PROTO Outer [ ] { PROTO Inner [ ] { Group { } } Group { children Inner { } } }\n"
             "Outer { }\nTransform { children Inner { } }\n" +
                 kBox,
             1,
             {"ligne 4 : nœud « Inner » ignoré"}}),
    testing_support::RowName());

TEST_F(UnknownNodeWorldTest, AUseOfANameNeverDefinedStillRefusesTheWorld) {
  result_ = readWorld(test::writeTestFile(
      dir_, QStringLiteral("monde.wrl"),
      QByteArray::fromStdString("#VRML V2.0 utf8\nTransform { children [ USE Nowhere ] }\n" +
                                kBox)));
  EXPECT_EQ(result_.root, nullptr);
  EXPECT_TRUE(result_.error.contains(QStringLiteral("Nowhere"))) << qPrintable(result_.error);
}

// Coin makes a node of an unknown type of any PROTO it holds by that name: here one of the world
// still shown, elsewhere one a failed read left half made.
TEST_F(UnknownNodeWorldTest, AnInventorFileNeverMakesAnotherFilesPrototype) {
  result_ = readWorld(test::writeTestFile(
      dir_, QStringLiteral("montre.wrl"),
      "#VRML V2.0 utf8\nPROTO Foo [ ] { Shape { geometry Box { } } }\nFoo { }\n"));
  ASSERT_NE(result_.root, nullptr) << qPrintable(result_.error);
  const ReadResult other =
      readWorld(test::writeTestFile(dir_, QStringLiteral("autre.iv"),
                                    "#Inventor V2.1 ascii\nSeparator {\n Foo { }\n Cube { } }\n"));
  if (other.root) other.root->unref();
  EXPECT_EQ(other.root, nullptr);
  EXPECT_EQ(other.error,
            QStringLiteral("ligne 3 : nœud « Foo » inconnu : seul un autre fichier le définit"));
}

}  // namespace
}  // namespace pelorane::coin
