// Worlds built to break the reader: each must end in a message or a warning, soon, without
// exhausting the stack or the memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <Inventor/SbImage.h>
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <string>

#include "reading/texture_image.h"
#include "reading/world_bytes.h"
#include "reading/world_reader.h"
#include "reading_fixture.h"

namespace pelorane::coin {
namespace {

// Helpers shared by the tests below: write() puts a file in the test's folder, and read() loads
// one and keeps the outcome in result_, which expectError() and warned() then examine. Only the
// latest reading can be examined.
class HostileWorldTest : public test::ReadingTest<> {
 protected:
  // Returns the full path, so a call can be passed straight to read(). The name may contain a
  // subfolder, but that folder must already exist, since opening a file does not create it.
  QString write(const QString& name, const std::string& text) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so only compiles in
    // functions returning void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length is passed explicitly, so texts with NUL bytes, such as the binary and compressed
    // ones, are written whole. The file is closed, and thus flushed, when it goes out of scope.
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
  }

  // The reference is to result_ itself, so the next read() changes what an earlier call returned.
  const ReadResult& read(const QString& path) {
    result_ = readWorld(path);
    return result_;
  }

  // A refusal means both no scene and a message; the expected text may be any part of the error.
  void expectError(const QString& path, const char* expected) {
    read(path);
    EXPECT_EQ(result_.root, nullptr);
    EXPECT_TRUE(result_.error.contains(QString::fromUtf8(expected))) << qPrintable(result_.error);
  }

  // Looks in the warnings of the latest read() and is satisfied by one that contains the text.
  bool warned(const char* expected) const {
    for (const QString& warning : result_.warnings) {
      if (warning.contains(QString::fromUtf8(expected))) return true;
    }
    return false;
  }
};

const std::string kHeader = "#VRML V2.0 utf8\n";

TEST_F(HostileWorldTest, AHugeNameIsRefused) {
  expectError(write("name.wrl", kHeader + "DEF " + std::string(70000, 'N') + " Group { }\n"),
              "ligne 2 : nom trop long");
}

TEST_F(HostileWorldTest, DeepNestingIsRefused) {
  std::string text = kHeader;
  // The groups are never closed. The depth has to be noticed while they are being opened, or the
  // message would be about a missing bracket instead.
  for (int i = 0; i < 5000; ++i) text += "Group { children [\n";
  expectError(write("deep.wrl", text), "imbrication trop profonde");
}

// The url leads back to the file being read, which does not define Foo. The reading has to notice
// this rather than open the file again and again. There is no scene at the end, yet the warnings
// of the failed reading are still available.
TEST_F(HostileWorldTest, AnExternProtoNamingItsOwnFileStops) {
  read(write("self.wrl", kHeader + "EXTERNPROTO Foo [ ] \"self.wrl#Foo\"\nFoo { }\n"));
  EXPECT_EQ(result_.root, nullptr);
  EXPECT_TRUE(warned("s'inclut lui-même")) << qPrintable(result_.warnings.join('\n'));
}

// Reading a.wrl needs B from b.wrl, whose body needs A from a.wrl again. Only the missing scene is
// checked: the point is that the call returns at all.
TEST_F(HostileWorldTest, ExternProtosThatNameEachOtherStop) {
  write("b.wrl", kHeader + "EXTERNPROTO A [ ] \"a.wrl#A\"\nPROTO B [ ] { A { } }\n");
  read(write("a.wrl", kHeader + "EXTERNPROTO B [ ] \"b.wrl#B\"\nPROTO A [ ] { B { } }\nA { }\n"));
  EXPECT_EQ(result_.root, nullptr);
}

TEST_F(HostileWorldTest, AnExternProtoIsReadFromTheFolderOfTheFileNamingIt) {
  // write() does not create folders, so this one has to exist first.
  QDir(dir_.path()).mkpath(QStringLiteral("lib"));
  write("lib/box.wrl", kHeader + "PROTO Cube [ ] { Shape { geometry Box { } } }\n");
  // The current folder is never set to dir_ here, so the url resolves only when it is taken from
  // the folder of w.wrl.
  const QString world =
      write("w.wrl", kHeader + "EXTERNPROTO Cube [ ] \"lib/box.wrl#Cube\"\nCube { }\n");
  ASSERT_NE(read(world).root, nullptr) << qPrintable(result_.error);
}

// Opening a FIFO that has no writer blocks, and /dev/zero never ends, so the kind of file has to
// be established before its content is read. A reader without that check would hang this test
// instead of failing it.
TEST_F(HostileWorldTest, OnlyRegularFilesAreRead) {
  const QString fifo = dir_.filePath(QStringLiteral("fifo.wrl"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  expectError(fifo, "pas un fichier ordinaire");
  const QString zero = dir_.filePath(QStringLiteral("zero.wrl"));
  // The link is symbolic, so it is the kind of its target that must be judged, not the link
  // itself.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
  expectError(zero, "pas un fichier ordinaire");
  // Named by an Inline, the same FIFO costs only a warning, and the rest of the world is kept.
  read(write("w.wrl", kHeader + "Inline { url \"fifo.wrl\" }\nShape { geometry Box { } }\n"));
  ASSERT_NE(result_.root, nullptr) << qPrintable(result_.error);
  EXPECT_TRUE(warned("pas un fichier ordinaire")) << qPrintable(result_.warnings.join('\n'));
}

TEST_F(HostileWorldTest, InlinesNamedOverAndOverAreReadOnceAndTheUnfoldedWorldIsBounded) {
  // Seventeen files, each naming the next four times: 4^16 unfolded parts.
  for (int level = 16; level >= 0; --level) {
    std::string text = kHeader;
    // Only the last file holds a shape. Unfolded, 4^16 is 4,294,967,296 boxes, exactly 2^32, so a
    // count kept in 32 bits would come back to 0 and look small.
    if (level == 16) text += "Shape { geometry Box { } }\n";
    // The test on the level is part of the loop condition, so the last file gets no Inline and the
    // chain ends there.
    for (int i = 0; level < 16 && i < 4; ++i)
      text += "Inline { url \"part" + std::to_string(level + 1) + ".wrl\" }\n";
    write(QStringLiteral("part%1.wrl").arg(level), text);
  }
  // The files together are tiny, so the bound has to apply to the unfolded count and not to the
  // bytes read.
  expectError(dir_.filePath(QStringLiteral("part0.wrl")), "trop grand");
}

// Each group uses the one below it twice, so L1 holds 2 boxes, L2 holds 4 and L39 holds 2^39, from
// a text of 41 lines. The nodes in memory stay few; it is a traversal that would visit them all.
TEST_F(HostileWorldTest, SharedNodesDoublingAtEachLevelAreBounded) {
  std::string text = kHeader + "DEF L0 Shape { geometry Box { } }\n";
  for (int level = 1; level < 40; ++level) {
    const std::string below = "L" + std::to_string(level - 1);
    text += "DEF L" + std::to_string(level) + " Group { children [ USE " + below + " USE " + below +
            " ] }\n";
  }
  expectError(write("dag.wrl", text), "trop grand");
}

TEST_F(HostileWorldTest, ANodeHoldingItselfIsRefused) {
  // Coin takes a USE of a node its own DEF has not closed for the node: every traversal of the
  // scene then went round without end, and the reading's own count first. The scan refuses it.
  for (const char* text : {"#VRML V2.0 utf8\nDEF A Group { children [ Shape { geometry Box { } }\n"
                           "Transform { children USE A } ] }\n",
                           "#VRML V1.0 ascii\nDEF A Separator { Cube { } USE A }\n",
                           "#Inventor V2.1 ascii\nDEF A Separator { Separator { USE A } }\n"}) {
    // The three texts cover the three header formats, with the USE both directly inside its DEF
    // and one node deeper. Each turn overwrites the same file.
    expectError(write("cycle.wrl", text), "le nœud « A » s'emploie dans sa propre définition");
  }
}

TEST_F(HostileWorldTest, ManyUnknownNodeTypesAreSkippedTogether) {
  std::string text = kHeader;
  for (int i = 0; i < 400; ++i) text += "Unknown" + std::to_string(i) + " { a 1 }\n";
  text += "Shape { geometry Box { } }\n";
  ASSERT_NE(read(write("unknown.wrl", text)).root, nullptr) << qPrintable(result_.error);
  // One warning for each of the 400 types, so none is lost or told twice, and the box after them
  // still gives a scene.
  EXPECT_EQ(result_.warnings.size(), 400);
  EXPECT_EQ(result_.warnings.front(), QStringLiteral("ligne 2 : nœud « Unknown0 » ignoré"));
}

TEST_F(HostileWorldTest, AHugeStringIsRefused) {
  // 2 << 20 is 2,097,152 characters in a single string.
  expectError(write("string.wrl", kHeader + "WorldInfo { info \"" +
                                      std::string(std::size_t{2} << 20, 'x') + "\" }\n"),
              "chaîne trop longue");
}

TEST_F(HostileWorldTest, APixelTextureClaimingAGiantImageIsRefusedBeforeCoinAllocatesIt) {
  expectError(
      write("pixels.wrl", kHeader + "Shape { appearance Appearance { texture PixelTexture {\n"
                                    "image 32767 32767 4 0xFFFFFFFF } } geometry Box { } }\n"),
      "ligne 3 : image trop grande (32767 x 32767 pixels");
}

TEST_F(HostileWorldTest, ABinaryInventorFileIsRefused) {
  // Its images, strings and nesting are out of the scan's sight: a Texture2 of 32767 x 32767.
  std::string text = "#Inventor V2.1 binary\n";
  // The length of 30 is given because the literal contains NUL bytes; without it the string would
  // end at the first one.
  text += std::string("\0\0\0\x08Texture2\0\0\0\x05image\0\0\0\x7f\xff\0\0\x7f\xff", 30);
  expectError(write("binary.iv", text), "ligne 1 : fichier Inventor binaire");
}

TEST_F(HostileWorldTest, AGzipBombIsRefused) {
  // Zeros beyond the bound on the inflated size, compressed a thousand times over.
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own. Level 1 is
  // the fastest, and zeros still pack very small with it.
  ASSERT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string zeros(std::size_t{1} << 20, '\0');
  std::string packed;
  std::string chunk(std::size_t{1} << 16, '\0');
  // The same block of zeros is fed again until the total is past the bound. With a bound of 2 MiB,
  // for example, "done" would take the values 0, 1 and 2 MiB, giving 3 MiB in all.
  for (std::size_t done = 0; done <= kMaxWorldBytes; done += zeros.size()) {
    stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(zeros.size());
    // True exactly on the final turn, since it mirrors the loop's own condition. Z_FINISH must
    // come with the last input, or the gzip stream would lack its end.
    const bool last = done + zeros.size() > kMaxWorldBytes;
    // A full output buffer means deflate may hold more output, so it is called again until it
    // leaves room.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
      stream.avail_out = static_cast<uInt>(chunk.size());
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      packed.append(chunk.data(), chunk.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  QString error;
  // Called directly instead of through readWorld, so the refusal is known to come from the
  // inflating and not from a later scan of the text.
  EXPECT_FALSE(readWorldBytes(write("bomb.wrz", packed), &error).has_value());
  EXPECT_TRUE(error.contains(QStringLiteral("trop grand"))) << qPrintable(error);
}

class TextureTest : public HostileWorldTest {
 protected:
  // Saves a plain red picture and returns its path. The format is named explicitly, so the name's
  // extension does not decide the encoding. Any subfolder must already exist.
  QString image(const QString& name, QSize size, const char* format) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(picture.save(path, format));
    return path;
  }
};

TEST_F(TextureTest, AWideJpegIsScaledDown) {
  SbImage read;
  QString warning;
  // A picture past the bound is still accepted: the call succeeds, and the warning is the only
  // sign that it was reduced.
  ASSERT_TRUE(
      readTextureImage(image(QStringLiteral("wide.jpg"), {9000, 16}, "JPG"), {}, &read, &warning));
  SbVec2s size;
  int components = 0;
  read.getValue(size, components);
  EXPECT_LE(size[0], kMaxTextureSide);
  EXPECT_TRUE(warning.contains(QStringLiteral("réduite"))) << qPrintable(warning);
}

TEST_F(TextureTest, AWidePngIsScaledDown) {
  SbImage read;
  QString warning;
  ASSERT_TRUE(
      readTextureImage(image(QStringLiteral("wide.png"), {9000, 4}, "PNG"), {}, &read, &warning));
  EXPECT_TRUE(warning.contains(QStringLiteral("réduite"))) << qPrintable(warning);
}

TEST_F(TextureTest, APngClaimingAGiantSizeIsRefusedBeforeItIsDecoded) {
  // A small image whose header says 16384 x 16384.
  QFile file(image(QStringLiteral("giant.png"), {4, 4}, "PNG"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  // 16384 is 0x4000, written as the four big-endian bytes a PNG uses for each side.
  const char side[] = {0, 0, 0x40, 0};
  // After the 8-byte signature come the length and the type of the first chunk, 4 bytes each, so
  // the width is at offset 16 and the height at 20.
  bytes.replace(16, 4, side, 4).replace(20, 4, side, 4);
  // The chunk's checksum covers its type and its 13 data bytes, 17 bytes from offset 12. It is
  // computed again and stored big-endian at offset 29, so that the size is the only thing wrong
  // with the file.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 17);
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
  // readAll() left the position at the end. The patched bytes have the same length, so writing
  // from the start replaces the file exactly.
  file.seek(0);
  file.write(bytes);
  file.close();
  SbImage read;
  QString warning;
  EXPECT_FALSE(readTextureImage(file.fileName(), {}, &read, &warning));
  EXPECT_TRUE(warning.contains(QStringLiteral("16384 x 16384"))) << qPrintable(warning);
}

TEST_F(TextureTest, AJpegIsBoundedByTheSizeItsHeaderClaims) {
  // A few hundred bytes whose frame header claims a size: decoding 65500 x 65500 even at an
  // eighth of that took a minute and a gigabyte.
  struct Claim {
    int side;
    const char* said;
  };
  // The first claim is refused outright and the second accepted at half its sides, so both
  // outcomes of the bound are covered.
  for (const Claim& claim : {Claim{65500, "trop grande (65500 x 65500) : ignorée"},
                             Claim{8192, "de 8192 x 8192 réduite à 4096 x 4096"}}) {
    QFile file(image(QStringLiteral("claim.jpg"), {8, 8}, "JPG"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // FF C0 marks the baseline frame header. Two length bytes and one precision byte follow it, so
    // the height is at +5 and the width at +7.
    const int frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    // Big-endian again: 65500 is 0xFFDC and becomes FF DC, 8192 is 0x2000 and becomes 20 00.
    const char side[] = {static_cast<char>(claim.side >> 8), static_cast<char>(claim.side & 0xFF)};
    bytes.replace(frame + 5, 2, side, 2).replace(frame + 7, 2, side, 2);
    file.seek(0);
    file.write(bytes);
    file.close();
    SbImage read;
    QString warning;
    const bool decoded = readTextureImage(file.fileName(), {}, &read, &warning);
    EXPECT_EQ(decoded, claim.side <= 8192) << claim.side;
    EXPECT_TRUE(warning.contains(QString::fromUtf8(claim.said))) << qPrintable(warning);
    SbVec2s size;
    int components = 0;
    read.getValue(size, components);
    // Checked for the refused claim as well: a failed call must not leave a large image behind.
    EXPECT_LE(static_cast<qint64>(size[0]) * size[1], kMaxDecodedPixels);
  }
}

TEST_F(TextureTest, RelativeNamesAreTakenAgainstTheNamingFileNotTheCurrentFolder) {
  QDir(dir_.path()).mkpath(QStringLiteral("world"));
  QDir(dir_.path()).mkpath(QStringLiteral("elsewhere"));
  // The two files called tex.png differ in size, so a width of 4 proves which one was read.
  image(QStringLiteral("world/tex.png"), {4, 4}, "PNG");
  image(QStringLiteral("elsewhere/tex.png"), {2, 2}, "PNG");
  image(QStringLiteral("elsewhere/only.png"), {2, 2}, "PNG");
  // The current folder belongs to the whole process. It is restored before the first ASSERT on the
  // results, which could otherwise leave the test with the folder changed for the tests after it.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.filePath(QStringLiteral("elsewhere"))));
  const QString naming = dir_.filePath(QStringLiteral("world/w.wrl"));
  SbImage read;
  QString warning;
  const bool found = readTextureImage(QStringLiteral("tex.png"), naming, &read, &warning);
  const bool foundElsewhere = readTextureImage(QStringLiteral("only.png"), naming, &read, &warning);
  QDir::setCurrent(previous);
  ASSERT_TRUE(found);
  EXPECT_FALSE(foundElsewhere);
  SbVec2s size;
  int components = 0;
  // Read once more because the call for only.png was given the same image object.
  readTextureImage(QStringLiteral("tex.png"), naming, &read, &warning);
  read.getValue(size, components);
  EXPECT_EQ(size[0], 4);
}

// A reader that takes any image, as SoQt's does, installed after the world's own.
SbBool otherReader(const SbString&, SbImage* image, void* calls) {
  // The user data is the fixture's counter, so a test can tell whether Coin ever came to this
  // reader.
  ++*static_cast<int*>(calls);
  const unsigned char pixel[3] = {0, 0, 255};
  // setValue copies the pixel, so the local array may go out of scope. A size of 1 x 1 matches no
  // picture of these tests and would give this reader away.
  image->setValue(SbVec2s(1, 1), 3, pixel);
  return TRUE;
}

// Goes through a whole world with a Texture2 instead of calling the texture reader directly, with
// a second image reader registered to show whether Coin falls back on it.
class Texture2Test : public TextureTest {
 protected:
  void SetUp() override {
    QDir(dir_.path()).mkpath(QStringLiteral("world"));
    SbImage::addReadImageCB(otherReader, &otherCalls_);
  }
  void TearDown() override {
    // Must name the same function and pointer as the registration. The list is global to Coin, and
    // the counter it points to dies with the fixture.
    SbImage::removeReadImageCB(otherReader, &otherCalls_);
    TextureTest::TearDown();
  }

  // The size of the image the world's one Texture2 holds once read.
  SbVec2s texture2Size() {
    SoSearchAction search;
    search.setType(SoTexture2::getClassTypeId());
    search.apply(result_.root);
    // (-1, -1) survives only if no Texture2 is found, which keeps that case apart from (0, 0), a
    // node whose image stayed empty. The root must not be null here, so the tests assert that
    // first.
    SbVec2s size(-1, -1);
    int components = 0;
    if (search.getPath())
      static_cast<SoTexture2*>(search.getPath()->getTail())->image.getValue(size, components);
    return size;
  }

  // The world lies in a subfolder, so a texture found beside it was resolved from the world's
  // file.
  QString world(const char* file) {
    return write(QStringLiteral("world/w.wrl"),
                 std::string("#VRML V1.0 ascii\nSeparator { Texture2 { filename \"") + file +
                     "\" } Cube { } }\n");
  }

  int otherCalls_ = 0;
};

TEST_F(Texture2Test, IsReadByTheWorldsReaderRelativeToItsFile) {
  image(QStringLiteral("world/tex.png"), {4, 2}, "PNG");
  ASSERT_NE(read(world("tex.png")).root, nullptr) << qPrintable(result_.error);
  EXPECT_EQ(texture2Size(), SbVec2s(4, 2));
  EXPECT_EQ(otherCalls_, 0);
}

TEST_F(Texture2Test, IsNeverTakenFromTheCurrentFolder) {
  QDir(dir_.path()).mkpath(QStringLiteral("elsewhere"));
  image(QStringLiteral("elsewhere/tex.png"), {4, 4}, "PNG");
  const QString path = world("tex.png");
  const QString previous = QDir::currentPath();
  // Only the reading happens under the other folder; the world's path was taken before, and the
  // folder is restored before anything can end the test.
  ASSERT_TRUE(QDir::setCurrent(dir_.filePath(QStringLiteral("elsewhere"))));
  read(path);
  QDir::setCurrent(previous);
  ASSERT_NE(result_.root, nullptr) << qPrintable(result_.error);
  // The world survives without its texture. If Coin had fallen back on the other reader, the size
  // would be 1 x 1 and the counter above 0.
  EXPECT_EQ(texture2Size(), SbVec2s(0, 0));
  EXPECT_EQ(otherCalls_, 0);
  EXPECT_TRUE(warned("texture illisible : tex.png")) << qPrintable(result_.warnings.join('\n'));
}

TEST_F(Texture2Test, ClaimingAGiantSizeIsRefusedBeforeItIsDecoded) {
  QFile file(image(QStringLiteral("world/giant.jpg"), {8, 8}, "JPG"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  const int frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  ASSERT_GT(frame, 0);
  // 0xFFDC is 65500, placed in both the height and the width.
  const char side[] = {static_cast<char>(0xFF), static_cast<char>(0xDC)};
  bytes.replace(frame + 5, 2, side, 2).replace(frame + 7, 2, side, 2);
  file.seek(0);
  file.write(bytes);
  file.close();
  ASSERT_NE(read(world("giant.jpg")).root, nullptr) << qPrintable(result_.error);
  EXPECT_EQ(texture2Size(), SbVec2s(0, 0));
  // A refusal must also be final: handing the file on to the next reader would have the giant
  // image decoded after all.
  EXPECT_EQ(otherCalls_, 0);
  EXPECT_TRUE(warned("trop grande (65500 x 65500)")) << qPrintable(result_.warnings.join('\n'));
}

}  // namespace
}  // namespace pelorane::coin
