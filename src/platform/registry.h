// HKEY_CLASSES_ROOT, read-only, answered from registration files in the Windows .reg text
// format. Key names compare without regard to case; a key exists when it, or a key below it,
// is written in a file. A malformed line is skipped.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "win_types.h"

namespace platform {

// A string value together with the folder of the registration file that gave it, so that a
// relative library name can be taken against that folder.
struct RegistryValue {
  QString data;
  QString sourceFolder;
};

class ClassRegistry {
 public:
  // Reads every "*.reg" file of each folder, folders in the given order, files in name order;
  // a later file adds to (and may overwrite values of) the earlier ones. Which files are
  // skipped, and the bounds, are those of ReadRegistrationFiles (registration_files.h).
  static ClassRegistry FromFolders(const QStringList& folders);

  // The registrations of DefaultFolders(), read at the first call and kept for the run; read
  // again only when those folders change (tests point PELORANE_CLASSES elsewhere). The
  // reference is valid until the next call.
  static const ClassRegistry& Installed();

  // The folders of PELORANE_CLASSES (colon-separated, empty entries skipped) when it is set
  // and not empty; otherwise
  // <executable directory>/../share/pelorane/classes, the pelorane/classes folder of each
  // $XDG_DATA_DIRS entry from the last to the first, and $XDG_DATA_HOME/pelorane/classes (with
  // the XDG defaults): in order of rising precedence, as later files override earlier ones.
  // Relative entries are ignored, as the XDG rules say: they would depend on the current
  // folder. A relative $XDG_DATA_HOME counts as unset.
  static QStringList DefaultFolders();

  // Adds the keys and values of one file's bytes: UTF-8, or UTF-16 after its byte-order mark.
  void AddFile(const QByteArray& bytes, const QString& sourceFolder);

  // Adds the keys and values of one file's text.
  void AddText(const QString& text, const QString& sourceFolder);

  // `path` is below HKEY_CLASSES_ROOT, backslash-separated; leading and doubled backslashes
  // are ignored ("\CLSID\{...}" and "CLSID\{...}" name the same key).
  bool KeyExists(const QString& path) const;

  // `name` empty means the key's default value (@=).
  std::optional<RegistryValue> Value(const QString& path, const QString& name) const;

 private:
  // Normalised (lower-case, single-backslash, no leading backslash) key path -> values by
  // lower-case name.
  std::map<QString, std::map<QString, RegistryValue>> keys_;
};

// Win32-style access to the installed registrations (ClassRegistry::Installed()).
struct RegistryKey;
using HKEY = RegistryKey*;
extern const HKEY HKEY_CLASSES_ROOT;

// RegOpenKeyExA's answer when it has nowhere to put the key.
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD options, REGSAM desired, HKEY* result);
LONG RegCloseKey(HKEY key);

}  // namespace platform
