// Images written in a world's text claim their size before their pixels, and Coin allocates
// what they claim at once: the scan refuses a claim beyond the bound, or beyond what the text
// holds, on the line of the image.
#include <gtest/gtest.h>

#include <string>

#include "reading/vrml_scan.h"
#include "support/row_name.h"

namespace pelorane::coin {
namespace {

struct HeaderCase {
  const char* name;
  std::string text;
  const char* fault;  // what the fault says; empty when the text is sound
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class ImageHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ImageHeaderTest, RefusesAClaimBeyondTheBoundOrTheText) {
  const HeaderCase& c = GetParam();
  const ScannedText scanned = scanText("#VRML V2.0 utf8\n" + c.text, 1, ScanLimits{});
  if (!*c.fault) {
    EXPECT_FALSE(scanned.fault) << scanned.fault->reason;
    return;
  }
  ASSERT_TRUE(scanned.fault);
  EXPECT_EQ(scanned.fault->line, 2);
  EXPECT_NE(scanned.fault->reason.find(c.fault), std::string::npos) << scanned.fault->reason;
}

const std::string kTexture = "Shape { appearance Appearance { texture PixelTexture { image ";

INSTANTIATE_TEST_SUITE_P(
    Headers, ImageHeaderTest,
    ::testing::Values(
        HeaderCase{"SmallImage", kTexture + "2 1 3 0xFF0000 0x00FF00 } } }", ""},
        HeaderCase{"EmptyImage", kTexture + "0 0 0 } } }", ""},
        HeaderCase{"GiantImage", kTexture + "32767 32767 4 0xFF } } }",
                   "image trop grande (32767 x 32767 pixels, plus de 64 millions)"},
        HeaderCase{"GiantInHexadecimal", kTexture + "0x7fff 0x7FFF 4 } } }",
                   "image trop grande (32767 x 32767"},
        // Coin reads a leading 0 as octal: 0100000 is 32768, past a short.
        HeaderCase{"SideInOctalPastAShort", kTexture + "0100000 1 1 0 } } }",
                   "image de taille impossible (32768 x 1, 1 composantes)"},
        HeaderCase{"NegativeSide", kTexture + "-1 2 1 0 0 } } }", "image de taille impossible"},
        HeaderCase{"FiveComponents", kTexture + "1 1 5 0 } } }", "image de taille impossible"},
        HeaderCase{"MorePixelsThanTheTextHolds", kTexture + "100 100 1 0 0 0 } } }",
                   "image de 100 x 100 pixels plus grande que le texte qui la suit"},
        HeaderCase{"CommentsBetweenTheNumbers", kTexture + "# side\n 40000 # other\n 2 1 } } }",
                   "image de taille impossible"},
        HeaderCase{"InventorTexture", "Texture2 { image 9000 9000 3 }", "image trop grande"},
        HeaderCase{"DeclaredInAProto",
                   "PROTO Picture [ field SFImage picture 0 0 0 ] { Group { } } "
                   "Picture { picture 9000 9000 1 }",
                   "image trop grande (9000 x 9000"},
        HeaderCase{"DeclaredDefaultItself", "PROTO P [ field SFImage p 9000 9000 1 ] { }",
                   "image trop grande"},
        HeaderCase{"Volume", "Texture3 { images 1000 1000 1000 1 }",
                   "image trop grande (1000 x 1000 x 1000"},
        HeaderCase{"NodeNamedImage", "DEF image Group { } USE image", ""},
        HeaderCase{"InAString", "WorldInfo { info \"image 40000 40000 4\" }", ""}),
    testing_support::RowName());

}  // namespace
}  // namespace pelorane::coin
