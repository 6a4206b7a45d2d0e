// COM's part of the platform: start-up and shut-down of the component system and the errors
// that creating or talking to a control raises.
#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace platform {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline constexpr HRESULT HRESULT_MOD_NOT_FOUND = static_cast<HRESULT>(0x8007007Eu);

// The base of the program's exceptions: a message in the user's language.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const QString& message);
  QString Message() const;
};

// A failure of the component system, carrying its code.
class EOleSysError : public Exception {
 public:
  EOleSysError(const QString& message, HRESULT errorCode);
  HRESULT ErrorCode() const { return errorCode_; }

 private:
  HRESULT errorCode_;
};

// A failure that a control described in its own words.
class EOleException : public EOleSysError {
 public:
  using EOleSysError::EOleSysError;
};

// The system's own text for a code, or an empty string when it has none.
QString SysErrorMessage(HRESULT code);

// What an error of the component system says: the control's description or the system's
// text, without trailing blanks, line ends and full stops; "Erreur OLE XXXXXXXX" when there is
// no text at all.
QString OleErrorMessage(HRESULT code, const QString& description = {});

// Raises EOleSysError for a failing code.
void OleCheck(HRESULT code);

// The component system of the main thread: controls can be created between CoInitialize and
// the matching CoUninitialize.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
bool CoInitialized();

}  // namespace platform
