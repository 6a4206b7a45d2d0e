/*
 * Carries the names of dropped local files in a heap-allocated handle: LocalFileNames filters and
 * encodes the URLs, CreateDropHandle takes the list over, DragQueryFileA reads it and DragFinish
 * frees it, after which the handle must not be used.
 */
#include "drop_files.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace platform {

struct DropFiles {
  std::vector<std::string> names;
};

std::vector<std::string> LocalFileNames(const QList<QUrl>& urls) {
  std::vector<std::string> names;
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return names;
}

HDROP CreateDropHandle(std::vector<std::string> names) { return new DropFiles{std::move(names)}; }

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
  if (!drop) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->names.size());
  if (index >= drop->names.size()) return 0;
  const std::string& name = drop->names[index];
  if (!buffer) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  // One byte is kept for the zero: with size 4, "abcdef" is cut to "abc" and 3 is returned.
  const std::size_t copied = std::min<std::size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), copied);
  buffer[copied] = '\0';
  return static_cast<UINT>(copied);
}

void DragFinish(HDROP drop) { delete drop; }

}  // namespace platform
