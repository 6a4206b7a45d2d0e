/*
 * Turns result codes into French messages and exceptions, and counts start-ups of the component
 * system. OleCheck hands a negative code to OleErrorMessage, which tries the caller's description,
 * then the table behind SysErrorMessage, then the code in hexadecimal. The count is a plain int
 * without locking, so its callers must share one thread.
 */
#include "com.h"

#include <cstdint>
#include <map>

namespace platform {

namespace {

int initCount = 0;

const std::map<std::uint32_t, const char*>& SystemTexts() {
  static const std::map<std::uint32_t, const char*> texts = {
      {0x80004001u, "Non implémenté."},
      {0x80004002u, "Cette interface n'est pas prise en charge."},
      {0x80004005u, "Erreur non spécifiée.\r\n"},
      {0x8000FFFFu, "Défaillance irrémédiable.\r\n"},
      {0x80020003u, "Membre introuvable.\r\n"},
      {0x80020009u, "Exception.\r\n"},
      {0x80040111u, "ClassFactory ne peut pas fournir la classe demandée.\r\n"},
      {0x80040154u, "Classe non enregistrée.\r\n"},
      {0x800401F0u, "CoInitialize n'a pas été appelé.\r\n"},
      {0x8007000Eu, "Mémoire insuffisante pour mener à bien cette opération.\r\n"},
      {0x80070057u, "Paramètre incorrect.\r\n"},
      {0x8007007Eu, "Le module spécifié est introuvable.\r\n"},
  };
  return texts;
}

// Blanks and full stops go from the end in any mix: "Exception.\r\n" becomes "Exception". Text
// made only of them becomes empty, which sends OleErrorMessage to its next source.
QString TrimOleMessage(QString text) {
  while (!text.isEmpty() && (text.back().isSpace() || text.back() == '.')) text.chop(1);
  return text;
}

}  // namespace

EOleSysError::EOleSysError(const QString& message, HRESULT errorCode)
    : Exception(message), errorCode_(errorCode) {}

QString SysErrorMessage(HRESULT code) {
  const auto& texts = SystemTexts();
  const auto found = texts.find(static_cast<std::uint32_t>(code));
  return found == texts.end() ? QString() : QString::fromUtf8(found->second);
}

QString OleErrorMessage(HRESULT code, const QString& description) {
  QString text = TrimOleMessage(description);
  if (text.isEmpty()) text = TrimOleMessage(SysErrorMessage(code));
  if (text.isEmpty()) {
    // The unsigned cast keeps a minus sign out of the digits: -1 gives FFFFFFFF.
    const QString hex = QString::number(static_cast<std::uint32_t>(code), 16).toUpper();
    text = "Erreur OLE " + hex.rightJustified(8, '0');
  }
  return text;
}

void OleCheck(HRESULT code) {
  if (code < 0) throw EOleSysError(OleErrorMessage(code), code);
}

HRESULT CoInitialize(void*) {
  ++initCount;
  return S_OK;
}

void CoUninitialize() {
  // An unmatched call leaves the count at zero, so the next CoInitialize still takes effect.
  if (initCount > 0) --initCount;
}

bool CoInitialized() { return initCount > 0; }

}  // namespace platform
