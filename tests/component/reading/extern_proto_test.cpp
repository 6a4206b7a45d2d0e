// EXTERNPROTO declarations as a browser meets them: urls it cannot fetch leave the instances out
// and the rest of the world shown, a url without "#name" takes the file's first PROTO, a url
// into the file naming it takes the PROTO already read, and a prototype that would contain
// itself through files still refuses the world.
#include <Inventor/SoDB.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLSphere.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "component/test_files.h"
#include "reading/scene_count.h"
#include "reading/world_reader.h"
#include "reading_fixture.h"
#include "support/row_name.h"

namespace pelorane::coin {
namespace {

const std::string kHeader = "#VRML V2.0 utf8\n";
// One shape that depends on no prototype: as long as it is counted, the rest of the world was
// kept.
const std::string kBox = "Shape { geometry Box { } }\n";

// The last node of `path`, through PROTO instances too; SoFullPath adds no data to the path,
// which the sanitizer's check of the object's type does not know.
__attribute__((no_sanitize("vptr"))) SoNode* fullTail(const SoPath* path) {
  return static_cast<const SoFullPath*>(path)->getTail();
}

// The radius of every Sphere drawn, in the order of the scene.
std::vector<float> sphereRadii(SoNode* root) {
  SoSearchAction search;
  search.setType(SoVRMLSphere::getClassTypeId());
  // By default the search stops at its first match; ALL makes it collect every match in
  // getPaths().
  search.setInterest(SoSearchAction::ALL);
  search.apply(root);
  std::vector<float> radii;
  radii.reserve(static_cast<std::size_t>(search.getPaths().getLength()));
  // The cast holds because the search matches only nodes of this type or of a type derived from
  // it.
  for (int i = 0; i < search.getPaths().getLength(); ++i)
    radii.push_back(static_cast<SoVRMLSphere*>(fullTail(search.getPaths()[i]))->radius.getValue());
  return radii;
}

// One world, the files it refers to, and what reading it must give. The same test body runs over
// each row.
struct Case {
  const char* name;
  // File name, then its full text. No header is added here, so a row can also write a file that is
  // not a world.
  std::vector<std::pair<std::string, std::string>> parts;  // written beside the world
  std::string world;
  int shapes;            // -1: the world is refused
  const char* expected;  // in a warning, or in the error when refused; "" for none
  // Compared in full whenever the world is read: a row that leaves it empty also asserts that the
  // scene holds no Sphere.
  std::vector<float> radii = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ExternProtoTest : public test::ReadingTest<testing::TestWithParam<Case>> {};

TEST_P(ExternProtoTest, ReadsAsTheStandardSays) {
  const Case& c = GetParam();
  // The parts have to be on disk before readWorld runs, since the urls are followed during that
  // call.
  for (const auto& [name, text] : c.parts)
    test::writeTestFile(dir_, QString::fromStdString(name), QByteArray::fromStdString(text));
  // The file name is fixed because some rows refer back to the world by it, as in
  // "monde.wrl#test".
  result_ = readWorld(test::writeTestFile(dir_, QStringLiteral("monde.wrl"),
                                          QByteArray::fromStdString(kHeader + c.world)));
  // A refused world speaks through its error and a world that was read through its warnings, so
  // one expected text serves both outcomes.
  const QString said = result_.root ? result_.warnings.join(QLatin1Char('\n')) : result_.error;
  if (c.shapes < 0) {
    EXPECT_EQ(result_.root, nullptr);
  } else {
    // ASSERT leaves the test on a null root, which the two checks below would otherwise traverse.
    ASSERT_NE(result_.root, nullptr) << qPrintable(result_.error);
    // The cast is reached only for counts of zero or more; -1 would turn into a huge unsigned
    // number.
    EXPECT_EQ(countScene(result_.root).shapes, static_cast<std::uint64_t>(c.shapes));
    EXPECT_EQ(sphereRadii(result_.root), c.radii);
  }
  // An empty expectation is strict and allows no message at all, while any other text only has to
  // occur somewhere in what was said.
  if (*c.expected == '\0') {
    EXPECT_TRUE(said.isEmpty()) << qPrintable(said);
  } else {
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.expected))) << qPrintable(said);
  }
}

// This test uses the fixture without a row, so it must not call GetParam(). The same missing
// prototype stands in for an appearance and for a geometry: the Shape itself stays in the scene
// and both of its fields read as null.
TEST_F(ExternProtoTest, AnInstanceLeftOutLeavesTheFieldItFilledEmpty) {
  result_ = readWorld(test::writeTestFile(
      dir_, QStringLiteral("monde.wrl"),
      QByteArray::fromStdString(kHeader +
                                "EXTERNPROTO Missing [ ] \"nothere.wrl\"\n"
                                "Shape { appearance Missing { } geometry Missing { } }\n")));
  ASSERT_NE(result_.root, nullptr) << qPrintable(result_.error);
  SoSearchAction search;
  search.setType(SoVRMLShape::getClassTypeId());
  search.apply(result_.root);
  ASSERT_NE(search.getPath(), nullptr);
  const auto* shape = static_cast<SoVRMLShape*>(fullTail(search.getPath()));
  EXPECT_EQ(shape->appearance.getValue(), nullptr);
  EXPECT_EQ(shape->geometry.getValue(), nullptr);
}

// Sets "size", so a declaration used with it has to name that field; a field the declaration does
// not name refuses the whole world.
const std::string kMissingInstance = "Missing { size 2 }\n";
// The message carries the line of the declaration, not of the instance. A row that expects it must
// therefore put its EXTERNPROTO first, directly under the header.
const char* const kSkipped =
    "ligne 2 : EXTERNPROTO « Missing » introuvable, ses instances sont "
    "ignorées";
// A hands "size" to a Sphere and B ignores it in a Cone, so the radii tell which one was taken: A
// with size 4 gives {4}, B gives none. A radius of 1, the default, would mean that the instance's
// value was lost.
const std::string kTwoProtos =
    kHeader +
    "PROTO A [ field SFFloat size 1 ] { Shape { geometry Sphere { radius IS size } } }\n" +
    "PROTO B [ field SFFloat size 1 ] { Shape { geometry Cone { } } }\n";

INSTANTIATE_TEST_SUITE_P(
    Worlds, ExternProtoTest,
    testing::Values(
        Case{"AUrnAndAMissingFileLeaveTheInstancesOut",
             {},
             "EXTERNPROTO Missing [ field SFFloat size ] [ \"urn:example:missing\" "
             "\"nothere.wrl#Missing\" ]\n" +
                 kBox + kMissingInstance,
             1,
             kSkipped},
        Case{"NoUrlAtAll",
             {},
             "EXTERNPROTO Missing [ exposedField SFBool b ] [ ]\n" + kBox + "Missing { b TRUE }\n",
             1,
             kSkipped},
        Case{"ANodeOfTheStandardsUrns",
             {},
             "EXTERNPROTO Missing [ field SFFloat size ] "
             "\"urn:web3d:vrml97:node:NurbsSurface\"\n" +
                 kBox + kMissingInstance,
             1,
             kSkipped},
        Case{"AnAddressOnTheNetwork",
             {},
             "EXTERNPROTO Missing [ field SFFloat size ] \"http://example.org/p.wrl#Missing\"\n" +
                 kBox + kMissingInstance,
             1,
             kSkipped},
        Case{"AFileWithoutSuchAProto",
             {{"two.wrl", kTwoProtos}},
             "EXTERNPROTO Missing [ field SFFloat size ] \"two.wrl#Missing\"\n" + kBox +
                 kMissingInstance,
             1,
             kSkipped},
        Case{"AFileThatIsNoWorld",
             {{"image.wrl", "\x89PNG\r\n"}},
             "EXTERNPROTO Missing [ field SFFloat size ] \"image.wrl#Missing\"\n" + kBox +
                 kMissingInstance,
             1,
             kSkipped},
        Case{"AnInstanceAsAFieldsValueIsLeftOutToo",
             {},
             "EXTERNPROTO Missing [ field SFFloat size ] \"nothere.wrl\"\n"
             "Shape { geometry Missing { size 2 } }\n"
             "Transform { children Missing { } }\n"
             "Shape { geometry Sphere { radius 3 } }\n",
             1,
             kSkipped,
             {3}},
        Case{"AFieldTheDeclarationDoesNotNameIsAnError",
             {},
             "EXTERNPROTO Missing [ field SFFloat size ] \"nothere.wrl\"\n" + kBox +
                 "Missing { size 2 colour 1 }\n",
             -1,
             "ligne 4 : l'EXTERNPROTO « Missing » n'a pas de champ « colour »"},
        Case{"AUrlWithoutANameTakesTheFirstProto",
             {{"two.wrl", kTwoProtos}},
             "EXTERNPROTO X [ field SFFloat size ] \"two.wrl\"\n" + kBox + "X { size 4 }\n",
             2,
             "",
             {4}},
        Case{"TheNamedProtoOfAFileOfSeveral",
             {{"two.wrl", kTwoProtos}},
             "EXTERNPROTO X [ field SFFloat size ] \"two.wrl#A\"\nX { size 5 }\n",
             1,
             "",
             {5}},
        Case{"AUrlIntoTheNamingFileTakesTheProtoAlreadyRead",
             {},
             "PROTO test [ field SFFloat size 1 ] { Shape { geometry Sphere { radius IS size } } "
             "}\nEXTERNPROTO t2 [ field SFFloat size ] [ \"monde.wrl#test\" ]\nt2 { size 2 }\n",
             1,
             "",
             {2}},
        Case{"AUrlOfANameAloneIsTheNamingFile",
             {},
             "PROTO test [ field SFFloat size 1 ] { Shape { geometry Sphere { radius IS size } } "
             "}\nEXTERNPROTO t2 [ field SFFloat size ] \"#test\"\nt2 { size 6 }\n",
             1,
             "",
             {6}},
        Case{"AnInlinePartTakesAProtoOfTheWorldNamingIt",
             {{"part.wrl", kHeader + "EXTERNPROTO P [ field SFFloat size ] \"monde.wrl#P\"\n"
                                     "P { size 7 }\n"}},
             "PROTO P [ field SFFloat size 1 ] { Shape { geometry Sphere { radius IS size } } }\n"
             "Inline { url \"part.wrl\" }\n",
             1,
             "",
             {7}},
        Case{"ThePrototypeAheadInTheSameFileIsACycle",
             {},
             "EXTERNPROTO t2 [ field SFFloat size ] \"monde.wrl#test\"\n"
             "PROTO test [ field SFFloat size 1 ] { t2 { size 1 } }\ntest { }\n",
             -1,
             "le prototype « t2 » se contient lui-même par « monde.wrl »"},
        Case{"TwoFilesWhosePrototypesContainEachOther",
             {{"b.wrl", kHeader + "EXTERNPROTO A [ ] \"monde.wrl#A\"\nPROTO B [ ] { A { } }\n"}},
             "EXTERNPROTO B [ ] \"b.wrl#B\"\nPROTO A [ ] { B { } }\nA { }\n",
             -1,
             "le prototype « A » se contient lui-même par « monde.wrl »"}),
    testing_support::RowName());

}  // namespace
}  // namespace pelorane::coin
