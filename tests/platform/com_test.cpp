/*
 * Checks the mapping from COM result codes to French error texts, the exceptions that carry both,
 * and the nesting count behind CoInitialize. The table drives OleErrorMessage directly, while the
 * OleCheck test sees the same text arrive through a thrown EOleSysError. The last test changes
 * process-wide state and has to hand it back initialised, because it relies on the tests' main
 * having initialised it exactly once.
 */
#include "platform/com.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "support/qt_printers.h"
#include "support/row_name.h"

namespace {

using platform::HRESULT;

struct MessageCase {
  const char* name;
  std::uint32_t code;
  QString description;
  QString message;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row is reported by its
// name.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class OleErrorMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(OleErrorMessageTest, GivesTheTextWithoutTrailingBlanksLineEndsAndFullStops) {
  const MessageCase& c = GetParam();
  // Codes are stored unsigned because a literal such as 0x80040154 does not fit a signed 32-bit
  // field in braces; the cast is made here instead.
  EXPECT_EQ(platform::OleErrorMessage(static_cast<HRESULT>(c.code), c.description), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OleErrorMessageTest,
    testing::Values(
        MessageCase{"ClassNotRegistered", 0x80040154u, {}, "Classe non enregistrée"},
        MessageCase{"ModuleNotFound", 0x8007007Eu, {}, "Le module spécifié est introuvable"},
        MessageCase{"ClassNotAvailable",
                    0x80040111u,
                    {},
                    "ClassFactory ne peut pas fournir la classe demandée"},
        MessageCase{"NotInitialized", 0x800401F0u, {}, "CoInitialize n'a pas été appelé"},
        MessageCase{"Unspecified", 0x80004005u, {}, "Erreur non spécifiée"},
        MessageCase{"DescriptionWins", 0x80004005u, "Création refusée", "Création refusée"},
        MessageCase{"DescriptionTrimmed", 0x80020009u, "Source refusée.\r\n  ", "Source refusée"},
        MessageCase{"SeveralFullStops", 0x80020009u, "Attendez...", "Attendez"},
        MessageCase{"InnerFullStopsKept", 0x80020009u, "Version 1.2 requise.",
                    "Version 1.2 requise"},
        MessageCase{"BlankDescriptionFallsBack", 0x80040154u, " .\r\n", "Classe non enregistrée"},
        MessageCase{"NoText", 0x8ABCDEF0u, {}, "Erreur OLE 8ABCDEF0"},
        MessageCase{"NoTextZeroPadded", 0x0000002Au, {}, "Erreur OLE 0000002A"},
        MessageCase{"NoTextUpperCase", 0x800A0BCDu, " ", "Erreur OLE 800A0BCD"}),
    testing_support::RowName());

TEST(OleCheckTest, RaisesOnlyForFailingCodesWithTheirCodeAndText) {
  EXPECT_NO_THROW(platform::OleCheck(platform::S_OK));
  EXPECT_NO_THROW(platform::OleCheck(1));  // S_FALSE succeeds too
  try {
    platform::OleCheck(platform::REGDB_E_CLASSNOTREG);
    // Reached only when OleCheck returns normally; without it a missing exception would let the
    // test pass.
    ADD_FAILURE() << "no exception";
  } catch (const platform::EOleSysError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(error.Message(), QStringLiteral("Classe non enregistrée"));
  }
}

TEST(ExceptionTest, MessageKeepsItsAccentsThroughWhat) {
  const platform::EOleException error(QStringLiteral("Échec à l'ouverture"), platform::E_FAIL);
  EXPECT_EQ(error.Message(), QStringLiteral("Échec à l'ouverture"));
  EXPECT_EQ(error.ErrorCode(), platform::E_FAIL);
}

TEST(CoInitializeTest, CountsNestedCalls) {
  ASSERT_TRUE(platform::CoInitialized());  // the tests' main initialised once
  // The count runs 1, 2, 1, 0, 1 from here to the end. Ending on 1 matters, since later tests in
  // the same process expect an initialised system.
  EXPECT_EQ(platform::CoInitialize(nullptr), platform::S_OK);
  platform::CoUninitialize();
  EXPECT_TRUE(platform::CoInitialized());
  platform::CoUninitialize();
  EXPECT_FALSE(platform::CoInitialized());
  platform::CoInitialize(nullptr);
  EXPECT_TRUE(platform::CoInitialized());
}

}  // namespace
