// COM's part of the platform: start-up and shut-down of the component system and the errors
// that creating or talking to a control raises.
#pragma once

#include <QString>

#include "control/control_interface.h"
#include "exception.h"

namespace platform {

// The codes a component may return are the contract's; the others only the host raises.
using HRESULT = pelorane::HResult;

inline constexpr HRESULT S_OK = pelorane::kOk;
inline constexpr HRESULT E_FAIL = pelorane::kFail;
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = pelorane::kClassNotAvailable;
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline constexpr HRESULT HRESULT_MOD_NOT_FOUND = static_cast<HRESULT>(0x8007007Eu);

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
