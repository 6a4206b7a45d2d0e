#include "settings_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/int_syntax.h"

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

std::int32_t ReadSavedClient(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  int byte = file.get();
  while (byte != std::char_traits<char>::eof() && byte != kEndOfFile && IsSeparator(byte)) {
    byte = file.get();
  }
  // What follows the first 32 characters is ignored, as is the rest of the file.
  std::string word;
  while (byte != std::char_traits<char>::eof() && byte != kEndOfFile && !IsSeparator(byte) &&
         word.size() < kLongestWord) {
    word += static_cast<char>(byte);
    byte = file.get();
  }
  return platform::TryStrToInt(word).value_or(0);
}

void WriteSavedClient(const std::string& path, std::int32_t client) {
  // The folder may be missing when the file lives in the user's configuration.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fprintf(file, "%d\r\n", static_cast<int>(client));
  std::fclose(file);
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
