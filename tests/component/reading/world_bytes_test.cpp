// Reading world files: plain, gzip whatever the name, damaged and missing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "reading/system_error.h"
#include "reading/world_bytes.h"

namespace pelorane::coin {
namespace {

// Packs text into gzip bytes in memory, writes bytes under chosen names in a temporary folder, and
// compares what readWorldBytes and gunzip return with the text packed. A result without a value
// means refusal, and for readWorldBytes the error string must then hold a French reason. The
// system error texts are checked separately, since the file failures quote them.
std::string gzip(const std::string& data) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // A single Z_FINISH call must fit the whole stream, so the buffer starts at an upper bound and
  // is cut to total_out afterwards.
  std::string out(deflateBound(&stream, data.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

class WorldBytesTest : public ::testing::Test {
 protected:
  // The QFile closes as it leaves scope, so the bytes are flushed before a caller opens the
  // returned path.
  QString write(const QString& name, const std::string& bytes) {
    QFile file(dir_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.fileName();
  }
  QTemporaryDir dir_;
};

const std::string kWorld = "#VRML V2.0 utf8\nShape { geometry Box { } }\n";

TEST_F(WorldBytesTest, GzipIsInflatedWhateverTheName) {
  for (const char* name : {"a.wrz", "a.wrl.gz", "a.wrl", "a"}) {
    QString error;
    const auto text = readWorldBytes(write(QString::fromLatin1(name), gzip(kWorld)), &error);
    ASSERT_TRUE(text.has_value()) << name << qPrintable(error);
    EXPECT_EQ(*text, kWorld);
  }
}

TEST_F(WorldBytesTest, PlainTextComesAsItIs) {
  QString error;
  EXPECT_EQ(readWorldBytes(write(QStringLiteral("a.wrz"), kWorld), &error), kWorld);
}

TEST_F(WorldBytesTest, FailuresSayWhy) {
  const std::string packed = gzip(kWorld);
  const QString loop = dir_.filePath(QStringLiteral("boucle.wrl"));
  // The link's target is its own path, so opening it fails in the system rather than as an absent
  // file.
  ASSERT_TRUE(QFile::link(loop, loop));
  struct Case {
    QString path;
    const char* reason;
  } cases[] = {
      {dir_.filePath(QStringLiteral("absent.wrl")), "introuvable"},
      {dir_.path(), "dossier"},
      {write(QStringLiteral("cut.wrz"), packed.substr(0, packed.size() / 2)), "compressé"},
      // The system's reasons, in French: a link leading back to itself, a name too long.
      {loop, "lecture impossible (trop de liens symboliques à suivre)"},
      {dir_.filePath(QString(300, QLatin1Char('m'))),
       "lecture impossible (nom de fichier trop long)"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(readWorldBytes(c.path, &error).has_value()) << qPrintable(c.path);
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << qPrintable(error);
  }
}

TEST(SystemErrorText, CommonReasonsAreFrenchRareOnesTheSystems) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {EACCES, "permission refusée"},
      {EPERM, "permission refusée"},
      {ENOENT, "fichier introuvable"},
      {ENOSPC, "disque plein"},
      {EROFS, "disque en lecture seule"},
      {EMFILE, "trop de fichiers ouverts"},
      {EIO, "erreur d'entrée-sortie du disque"},
      {ENOMEM, "mémoire insuffisante"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(systemErrorText(c.error), QString::fromUtf8(c.text)) << c.error;
  }
  // EXDEV stands for the codes without a French text: strerror's words come back, decoded from the
  // local encoding.
  EXPECT_EQ(systemErrorText(EXDEV), QString::fromLocal8Bit(std::strerror(EXDEV)));
}

TEST(Gunzip, ConcatenatedMembersMakeOneText) {
  EXPECT_EQ(gunzip(gzip("abc") + gzip("def"), 100), "abcdef");
}

TEST(Gunzip, StopsAtTheLimit) {
  const std::string big(100000, 'x');
  // The limit is inclusive and nothing is truncated: 100000 bytes fail at 99999 and pass at
  // 100000.
  EXPECT_FALSE(gunzip(gzip(big), 99999).has_value());
  EXPECT_EQ(gunzip(gzip(big), 100000), big);
}

TEST(Gunzip, DamagedDataIsRefused) {
  std::string packed = gzip(kWorld);
  // XOR with a nonzero mask is sure to change the byte. The limit of 1000 is far above the 43
  // bytes of kWorld, so the refusal comes from the damage.
  packed[packed.size() / 2] = static_cast<char>(packed[packed.size() / 2] ^ 0x55);
  EXPECT_FALSE(gunzip(packed, 1000).has_value());
}

}  // namespace
}  // namespace pelorane::coin
