// The bytes of a world file as the parser needs them: regular files only, within a size
// bound, and gzip-compressed files inflated whatever their name says.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string>

#include "load_progress.h"

namespace pelorane::coin {

// Far above any world a viewer can show, low enough to stop a compressed bomb.
inline constexpr std::size_t kMaxWorldBytes = std::size_t{512} << 20;

// The file's text, inflated when it starts with the gzip signature. On failure returns nothing
// and sets `error` to a short French reason. A FIFO, a device or a folder is refused without
// being read. The observer hears of the bytes read, then of the compressed bytes inflated.
std::optional<std::string> readWorldBytes(const QString& path, QString* error,
                                          ProgressObserver* observer = nullptr,
                                          std::size_t limit = kMaxWorldBytes);

// The bytes of a regular file of at most `limit` bytes, as they are on disk.
std::optional<std::string> readRegularFile(const QString& path, QString* error,
                                           ProgressObserver* observer = nullptr,
                                           std::size_t limit = kMaxWorldBytes);

// The data inflated when they start with the gzip signature, as they are otherwise.
std::optional<std::string> inflateIfCompressed(std::string data, QString* error,
                                               ProgressObserver* observer = nullptr,
                                               std::size_t limit = kMaxWorldBytes);

// Inflates gzip data (one or more members). Nothing when the data are damaged, would inflate
// beyond `limit` bytes, or the observer asked to stop.
std::optional<std::string> gunzip(const std::string& data, std::size_t limit,
                                  ProgressObserver* observer = nullptr);

}  // namespace pelorane::coin
