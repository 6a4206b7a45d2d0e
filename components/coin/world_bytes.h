// The bytes of a world file as the parser needs them: gzip-compressed files are inflated
// whatever their name says.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace pelorane::coin {

// The file's text, inflated when it starts with the gzip signature. On failure returns nothing
// and sets `error` to a short French reason.
std::optional<std::string> readWorldBytes(const QString& path, QString* error);

// Inflates gzip data (one or more members). Nothing when the data are damaged or would
// inflate beyond `limit` bytes.
std::optional<std::string> gunzip(const std::string& data, std::size_t limit);

}  // namespace pelorane::coin
