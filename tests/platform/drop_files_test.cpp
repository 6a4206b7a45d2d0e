/*
 * Checks how dropped files travel from URLs to names and from a drop handle into a caller's
 * buffer. DragQueryFileA answers three questions through one call, chosen by its arguments: the
 * number of files, the length of a name, or the name itself. Buffers are filled with 'X'
 * beforehand so that a byte written too far, or written at all, shows up.
 */
#include "platform/drop_files.h"

#include <gtest/gtest.h>
#include <QFile>
#include <array>
#include <string>

#include "support/qt_printers.h"

namespace {

using platform::DragFinish;
using platform::DragQueryFileA;
using platform::HDROP;

// This index asks for the number of files instead of naming one.
constexpr platform::UINT kCount = 0xFFFFFFFFu;

// A handle that DragFinish releases when the test ends, as the form's handler does.
class DropHandle {
 public:
  explicit DropHandle(std::vector<std::string> names)
      : drop_(platform::CreateDropHandle(std::move(names))) {}
  ~DropHandle() { DragFinish(drop_); }
  // Not copyable, because two copies would both release the same handle.
  DropHandle(const DropHandle&) = delete;
  DropHandle& operator=(const DropHandle&) = delete;
  HDROP get() const { return drop_; }

 private:
  HDROP drop_;
};

TEST(DragQueryFileTest, CountsTheFilesWithIndexFFFFFFFF) {
  const DropHandle none({});
  const DropHandle three({"/a.wrl", "/b.wrl", "/c.wrl"});
  EXPECT_EQ(DragQueryFileA(none.get(), kCount, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFileA(three.get(), kCount, nullptr, 0), 3u);
  std::array<char, 300> buffer{};
  // A buffer passed along with the counting index does not change the answer.
  EXPECT_EQ(DragQueryFileA(three.get(), kCount, buffer.data(), buffer.size()), 3u);
}

TEST(DragQueryFileTest, CopiesTheNameWithItsTerminatingZero) {
  const DropHandle drop({"/mondes/maison.wrl", "/mondes/jardin.wrz"});
  std::array<char, 300> buffer;
  buffer.fill('X');
  EXPECT_EQ(DragQueryFileA(drop.get(), 1, buffer.data(), buffer.size()), 18u);
  EXPECT_STREQ(buffer.data(), "/mondes/jardin.wrz");
  // The name has 18 characters, at 0 to 17, and its zero is at 18, so 19 is the first byte that
  // must be untouched.
  EXPECT_EQ(buffer[19], 'X');
}

TEST(DragQueryFileTest, CutsALongNameToTheBufferLessOne) {
  std::string name = "/";
  while (name.size() < 400) name += "abcdefghij";
  // The loop adds ten at a time to the first slash and stops at 401, so the name is cut back to
  // exactly 400.
  name.resize(400);
  const DropHandle drop({name});
  // One character more than the form's buffer, to see that nothing is written past it.
  std::array<char, 301> buffer;
  buffer.fill('X');
  // With room for 300, 299 characters are copied and the zero takes the last place; the result
  // leaves the zero out.
  EXPECT_EQ(DragQueryFileA(drop.get(), 0, buffer.data(), 300), 299u);
  EXPECT_EQ(std::string(buffer.data()), name.substr(0, 299));
  EXPECT_EQ(buffer[299], '\0');
  EXPECT_EQ(buffer[300], 'X');
  // A null buffer asks for the full length, again without the zero.
  EXPECT_EQ(DragQueryFileA(drop.get(), 0, nullptr, 0), 400u);
}

TEST(DragQueryFileTest, AnswersZeroOutsideTheListAndLeavesTheBuffer) {
  const DropHandle drop({"/a.wrl"});
  std::array<char, 300> buffer;
  buffer.fill('X');
  EXPECT_EQ(DragQueryFileA(drop.get(), 1, buffer.data(), buffer.size()), 0u);
  EXPECT_EQ(DragQueryFileA(drop.get(), 1, nullptr, 0), 0u);
  // A real buffer of size 0 is not a question about length: the answer is 0, not 6.
  EXPECT_EQ(DragQueryFileA(drop.get(), 0, buffer.data(), 0), 0u);
  EXPECT_EQ(buffer[0], 'X');
  // A null handle counts as an empty list.
  EXPECT_EQ(DragQueryFileA(nullptr, kCount, nullptr, 0), 0u);
}

TEST(LocalFileNamesTest, KeepsLocalFilesInOrderAndSkipsTheRest) {
  // The "#" and "%20" belong to the file name itself; treated as URL syntax they would cut or
  // change it.
  const QString odd = QStringLiteral("/tmp/un monde #1 %20 été.wrl");
  const QList<QUrl> urls = {QUrl(QStringLiteral("http://example.org/a.wrl")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/b.wrl")),
                            QUrl(QStringLiteral("ftp://example.org/c.wrl")),
                            QUrl::fromLocalFile(odd), QUrl(QStringLiteral("about:blank"))};
  const std::vector<std::string> names = platform::LocalFileNames(urls);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "/tmp/b.wrl");
  // The name is the file's own, not the URL's escaped form.
  EXPECT_EQ(QFile::decodeName(QByteArray::fromStdString(names[1])), odd);
}

TEST(LocalFileNamesTest, IsEmptyWithoutLocalFiles) {
  EXPECT_TRUE(platform::LocalFileNames({}).empty());
  // A URL without a scheme is not taken for a local file, even though it looks like a relative
  // path.
  EXPECT_TRUE(platform::LocalFileNames({QUrl(QStringLiteral("https://example.org/a.wrl")),
                                        QUrl(QStringLiteral("a.wrl"))})
                  .empty());
}

}  // namespace
