// Where an Anchor's url leads, from the url as written and the file that names it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "view/anchor_url.h"

namespace pelorane::coin {
namespace {

using Kind = AnchorTarget::Kind;

// Resolves urls as a world might write them against one naming file and checks where each leads,
// or that it is refused. A table row holds the url, the kind of target wanted and the texts to
// compare, and a single parameterized test runs over the rows, the kind deciding which parts of
// the result it looks at. Two more tests cover what the table cannot: a naming file given by a
// relative name, whose result depends on the current folder, and the choice among several urls,
// which depends on the files that exist.
struct UrlCase {
  const char* name;
  // Read as UTF-8 up to its end, so a NUL in a url can only be written escaped, as %00.
  const char* url;
  // Decides which of the two texts below are compared.
  Kind kind;
  // Left empty in Refused rows, where it is not compared.
  const char* expected;   // World: the path; Viewpoint: the name; Desktop: the address
  // Compared in World rows only, where "" demands that no Viewpoint be named; a Viewpoint row has
  // its name in `expected`.
  const char* viewpoint;  // World: the Viewpoint named after '#'
};

// Every url is named by /mondes/salle/entree.wrl.
const UrlCase kUrlCases[] = {
    {"relative world", "cour.wrl", Kind::World, "/mondes/salle/cour.wrl", ""},
    {"compressed world", "cour.wrz", Kind::World, "/mondes/salle/cour.wrz", ""},
    {"gzip world", "sous/cour.WRL.GZ", Kind::World, "/mondes/salle/sous/cour.WRL.GZ", ""},
    {"parent folder", "../jardin.wrl", Kind::World, "/mondes/jardin.wrl", ""},
    {"absolute file name", "/ailleurs/a.wrl", Kind::World, "/ailleurs/a.wrl", ""},
    {"file url", "file:///ailleurs/a.wrl", Kind::World, "/ailleurs/a.wrl", ""},
    {"file url on localhost", "file://localhost/ailleurs/a.wrl", Kind::World, "/ailleurs/a.wrl",
     ""},
    {"relative file url", "file:cour.wrl", Kind::World, "/mondes/salle/cour.wrl", ""},
    {"escaped space", "ma%20cour.wrl", Kind::World, "/mondes/salle/ma cour.wrl", ""},
    {"escaped accent", "caf%C3%A9.wrl", Kind::World, "/mondes/salle/café.wrl", ""},
    {"percent without pair", "100%.wrl", Kind::World, "/mondes/salle/100%.wrl", ""},
    {"spaces around", "  cour.wrl \n", Kind::World, "/mondes/salle/cour.wrl", ""},
    {"world and viewpoint", "cour.wrl#Porte", Kind::World, "/mondes/salle/cour.wrl", "Porte"},
    {"file url and viewpoint", "file:///a/b.wrl#Haut", Kind::World, "/a/b.wrl", "Haut"},
    {"viewpoint only", "#Porte", Kind::Viewpoint, "Porte", ""},
    {"escaped viewpoint", "#Vue%5F2", Kind::Viewpoint, "Vue_2", ""},
    {"http", "http://example.org/monde.html", Kind::Desktop, "http://example.org/monde.html", ""},
    {"https with fragment", "HTTPS://example.org/a#b", Kind::Desktop, "https://example.org/a#b",
     ""},
    {"mailto", "mailto:auteur@example.org", Kind::Desktop, "mailto:auteur@example.org", ""},
    {"javascript", "javascript:alert(1)", Kind::Refused, "", ""},
    {"vrmlscript", "vrmlscript:x()", Kind::Refused, "", ""},
    {"data", "data:text/html,<b>x</b>", Kind::Refused, "", ""},
    {"ftp", "ftp://example.org/a.wrl", Kind::Refused, "", ""},
    {"other program's scheme", "steam://run/1", Kind::Refused, "", ""},
    {"local page", "aide.html", Kind::Refused, "", ""},
    {"local program", "file:///usr/bin/xterm", Kind::Refused, "", ""},
    {"desktop entry", "lanceur.desktop", Kind::Refused, "", ""},
    {"another computer", "file://serveur/partage/a.wrl", Kind::Refused, "", ""},
    {"empty", "", Kind::Refused, "", ""},
    {"empty viewpoint", "cour.wrl#", Kind::Refused, "", ""},
    {"escaped control character", "a%0Ab.wrl", Kind::Refused, "", ""},
    {"http with space", "http://exa mple.org/", Kind::Refused, "", ""},
    // Qt's file classes take a name starting with ':' for a resource, opened from the current
    // folder: such names are files of the naming folder like any other.
    {"resource-like name", ":/b/../../c.wrl.gz", Kind::World, "/mondes/salle/c.wrl.gz", ""},
    {"name starting with a colon", ":x.wrl", Kind::World, "/mondes/salle/:x.wrl", ""},
    {"file url of such a name", "file::/x.wrl", Kind::World, "/mondes/salle/:/x.wrl", ""},
    {"escaped NUL", "x.wrl%00.txt", Kind::Refused, "", ""},
    {"escaped NUL in a viewpoint", "#Vue%00", Kind::Refused, "", ""},
    {"escaped bytes that are no UTF-8", "caf%E9.wrl", Kind::Refused, "", ""},
    // A world may suggest a letter, not what it carries or to whom else it goes.
    {"mailto with an attachment", "mailto:a@b.invalid?attach=/etc/passwd", Kind::Desktop,
     "mailto:a@b.invalid", ""},
    {"mailto keeps subject and body",
     "mailto:a@b.invalid?cc=c@d.invalid&Subject=Bonjour%20toi&attach=x&body=Salut", Kind::Desktop,
     "mailto:a@b.invalid?subject=Bonjour%20toi&body=Salut", ""},
    {"mailto with an escaped key", "mailto:a@b.invalid?%61ttach=/etc/passwd&bcc=e@f.invalid",
     Kind::Desktop, "mailto:a@b.invalid", ""},
    {"mailto with a fragment", "mailto:a@b.invalid#x", Kind::Desktop, "mailto:a@b.invalid", ""},
};

// GoogleTest finds this overload by the argument's type and shows the url for a row, in place of
// the struct's raw bytes.
void PrintTo(const UrlCase& c, std::ostream* out) { *out << c.url; }

class AnchorUrlTest : public ::testing::TestWithParam<UrlCase> {};

// The naming file's folder, /mondes/salle, is the base of the relative urls: "../jardin.wrl" must
// come out as /mondes/jardin.wrl.
TEST_P(AnchorUrlTest, LeadsWhereTheUrlSays) {
  const UrlCase& c = GetParam();
  const AnchorTarget target =
      resolveAnchorUrl(QString::fromUtf8(c.url), QStringLiteral("/mondes/salle/entree.wrl"));
  // Stops here on a wrong kind, since the fields compared below belong to the wanted one; the
  // reason printed tells why a url was refused.
  ASSERT_EQ(target.kind, c.kind) << c.url << " : " << target.reason.toStdString();
  const QString expected = QString::fromUtf8(c.expected);
  switch (c.kind) {
    case Kind::World:
      EXPECT_EQ(target.path, expected);
      EXPECT_EQ(target.viewpoint, QString::fromUtf8(c.viewpoint));
      break;
    case Kind::Viewpoint:
      EXPECT_EQ(target.viewpoint, expected);
      break;
    case Kind::Desktop:
      // The encoded form keeps escapes as the table writes them: "Bonjour%20toi" would otherwise
      // come out with a plain space and differ.
      EXPECT_EQ(target.address.toString(QUrl::FullyEncoded), expected);
      break;
    case Kind::Refused:
      // Any reason will do, but there must be one.
      EXPECT_FALSE(target.reason.isEmpty());
      break;
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "escaped space"
// becomes escaped_space. Names must still differ after that change, or the suite cannot be
// registered.
std::string urlCaseName(const ::testing::TestParamInfo<UrlCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Urls, AnchorUrlTest, ::testing::ValuesIn(kUrlCases), urlCaseName);

// A naming file given by a relative name is in the current folder, whatever its first letter.
TEST(AnchorUrlNaming, ARelativeNamingFileIsInTheCurrentFolder) {
  // Asked for at run time, because the tests may be started from any folder.
  const QString here = QDir::currentPath();
  EXPECT_EQ(resolveAnchorUrl(QStringLiteral("x.wrl"), QStringLiteral("entree.wrl")).path,
            here + QStringLiteral("/x.wrl"));
  // Both names start with a colon, and both must stay ordinary names: the folder :d is kept and
  // :x.wrl is looked for inside it.
  EXPECT_EQ(resolveAnchorUrl(QStringLiteral(":x.wrl"), QStringLiteral(":d/entree.wrl")).path,
            here + QStringLiteral("/:d/:x.wrl"));
}

// The result is an index into the list given, so 1 means that the first url was passed over.
TEST(AnchorUrlChoice, TakesTheFirstUrlThatLeadsSomewhere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // This file is never created; it serves to give the folder that the relative names start from.
  const QString naming = dir.filePath(QStringLiteral("entree.wrl"));
  QFile present(dir.filePath(QStringLiteral("present.wrl")));
  // Opening for writing creates the file, and though it stays empty, that is enough for it to be
  // chosen. absent.wrl is never made.
  ASSERT_TRUE(present.open(QIODevice::WriteOnly));
  const QString missing = QStringLiteral("absent.wrl");
  EXPECT_EQ(chooseAnchorUrl({missing, QStringLiteral("present.wrl")}, naming), 1);
  // A Viewpoint of the same world counts as leading somewhere, while a script does not.
  EXPECT_EQ(chooseAnchorUrl({QStringLiteral("javascript:x()"), QStringLiteral("#Vue")}, naming), 1);
  // A web address is taken without any file to find.
  EXPECT_EQ(chooseAnchorUrl({missing, QStringLiteral("http://example.org/")}, naming), 1);
  EXPECT_EQ(chooseAnchorUrl({QStringLiteral("present.wrl"), missing}, naming), 0);
  // None leads anywhere: the first, so that the user hears why.
  EXPECT_EQ(chooseAnchorUrl({missing, QStringLiteral("aide.html")}, naming), 0);
}

}  // namespace
}  // namespace pelorane::coin
