/*
 * Loads a whole file into memory and inflates it when it begins as gzip does, so callers get plain
 * bytes either way. readWorldBytes checks the path and the size before reading; gunzip then holds
 * the output to the same ceiling, since a small file can expand enormously. Failure is an empty
 * optional, never partial data.
 */
#include "world_bytes.h"

#include <zlib.h>
#include <QFile>
#include <QFileInfo>

namespace pelorane::coin {
namespace {

// Far above any world a viewer can show, low enough to stop a compressed bomb.
constexpr std::size_t kMaxWorldBytes = std::size_t{512} << 20;

bool isGzip(const std::string& data) {
  return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
         static_cast<unsigned char>(data[1]) == 0x8b;
}

}  // namespace

std::optional<std::string> gunzip(const std::string& data, std::size_t limit) {
  z_stream stream{};
  // 16 + MAX_WBITS: gzip framing only.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  std::string out;
  char chunk[64 * 1024];
  // zlib's input pointer is not const by default, but inflate only reads through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  int status = Z_OK;
  while (true) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    // avail_out is the room left unused: with 1536 of 65536 bytes left, 64000 are appended.
    out.append(chunk, sizeof chunk - stream.avail_out);
    if (out.size() > limit) {
      // Any status but Z_STREAM_END makes the result empty below. The test follows each append, so
      // `out` passes the limit by one chunk at most.
      status = Z_MEM_ERROR;
      break;
    }
    if (status == Z_STREAM_END) {
      // Concatenated members are one file to gzip(1); anything else after the end is ignored.
      if (stream.avail_in < 2 || stream.next_in[0] != 0x1f || stream.next_in[1] != 0x8b) break;
      // The reset keeps the input position, and `out` goes on growing, so the limit covers all
      // members together.
      inflateReset(&stream);
    } else if (stream.avail_in == 0 && stream.avail_out != 0) {
      // A full chunk may leave output pending inside zlib, so only a partly filled one shows that
      // the input ran out.
      break;  // truncated input
    }
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<std::string> readWorldBytes(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.exists()) {
    *error = QStringLiteral("fichier introuvable");
    return std::nullopt;
  }
  if (info.isDir()) {
    *error = QStringLiteral("c'est un dossier");
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("lecture impossible (%1)").arg(file.errorString());
    return std::nullopt;
  }
  if (static_cast<std::size_t>(file.size()) > kMaxWorldBytes) {
    *error = QStringLiteral("fichier trop grand");
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  std::string data(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (!isGzip(data)) return data;
  std::optional<std::string> inflated = gunzip(data, kMaxWorldBytes);
  if (!inflated) *error = QStringLiteral("fichier compressé illisible");
  return inflated;
}

}  // namespace pelorane::coin
