#include "settings_file.h"

#include <pwd.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "platform/int_syntax.h"
#include "platform/regular_file.h"

namespace base {

namespace {

constexpr char kEndOfFile = 26;
constexpr std::size_t kLongestWord = 32;

bool IsSeparator(int byte) { return byte >= 0 && byte <= 32; }

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

std::string ConfigDir() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return config;
  return HomeDir() + "/.config";
}

}  // namespace

std::int32_t SavedClientFromText(std::string_view text) {
  const auto inText = [&](std::size_t at) { return at < text.size() && text[at] != kEndOfFile; };
  const auto blankAt = [&](std::size_t at) {
    return IsSeparator(static_cast<unsigned char>(text[at]));
  };
  std::size_t start = 0;
  while (inText(start) && blankAt(start)) ++start;
  // What follows the first 32 characters is ignored, as is the rest of the text.
  std::size_t end = start;
  while (inText(end) && !blankAt(end) && end - start < kLongestWord) ++end;
  return platform::TryStrToInt(text.substr(start, end - start)).value_or(0);
}

std::int32_t ReadSavedClient(const std::string& path) {
  const platform::RegularFile file(path);
  return SavedClientFromText(file.ReadPrefix(kSettingsReadLimit).value_or(std::string()));
}

void WriteSavedClient(const std::string& path, std::int32_t client) {
  // The folder may be missing when the file lives in the user's configuration.
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // The new file is renamed over the name, or over a link's target: a pipe or a device there
  // is no settings file to replace.
  const auto status = std::filesystem::status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return;
  QSaveFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::WriteOnly)) return;
  const QByteArray line = QByteArray::number(client) + "\r\n";
  // A short write (a full disk) shows only at the flush, which commit() does not check.
  if (file.write(line) != line.size() || !file.flush()) file.cancelWriting();
  file.commit();
}

std::string ChooseSettingsFilePath(const std::string& exeDir) {
  if (!exeDir.empty() && access(exeDir.c_str(), W_OK | X_OK) == 0) return exeDir + "VRML.INI";
  return ConfigDir() + "/pelorane/VRML.INI";
}

const std::string& SettingsFilePath() {
  static const std::string path = ChooseSettingsFilePath(platform::ExeDir());
  return path;
}

}  // namespace base
