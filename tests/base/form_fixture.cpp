/*
 * Builds the form under test and drives it as a user would, with menu clicks, drag events and a
 * dialog whose answers are prepared. The test controls record their calls in journal.txt, whose
 * path goes into the environment before any form exists, and the tests read it back. Clients and
 * settings must be in place before Start, because the form reads them while it is constructed.
 */
#include "form_fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace testing_support {

FormFixture::FormFixture() {
  journalEnv_.emplace("PELORANE_TEST_JOURNAL", QFile::encodeName(dir_.filePath("journal.txt")));
  application_.SetTitle("Pelorane");
}

// The form goes first, because destroying its controls still writes to the journal and it was
// built on other members of the fixture.
FormFixture::~FormFixture() { form_.reset(); }

void FormFixture::Start(const std::vector<std::string>& arguments) {
  // The first entry takes the program name's place, so the tests' arguments begin at position 1.
  std::vector<std::string> commandLine = {"pelorane"};
  commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
  form_ = std::make_unique<base::TForm1>(application_, dialogs_, commandLine, SettingsFile());
}

void FormFixture::StartWith(std::set<int> clients, const std::vector<std::string>& arguments) {
  registry_.Install(clients, clients);
  Start(arguments);
}

std::string FormFixture::World(const std::string& name, const QByteArray& content) {
  const QString path = dir_.filePath(QString::fromStdString(name));
  // Lets a name carry folders, as in "mondes/maison.wrl".
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  return QFile::encodeName(path).toStdString();
}

void FormFixture::Touch(const std::string& name, int seconds) {
  QFile file(QFile::decodeName(name.c_str()));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Shifts the file's own stamp, so repeated calls add up and no test has to wait for the clock.
  const QDateTime was = file.fileTime(QFileDevice::FileModificationTime);
  ASSERT_TRUE(file.setFileTime(was.addSecs(seconds), QFileDevice::FileModificationTime));
}

void FormFixture::OpenThroughDialog(const std::optional<std::string>& choice) {
  // Without a choice the dialog counts as cancelled; an earlier answer must not linger.
  dialogs_.nextChoice.reset();
  if (choice) dialogs_.nextChoice = QFile::decodeName(choice->c_str());
  form_->Ouvrir1->Click();
}

void FormFixture::Drop(const std::vector<std::string>& names) {
  QMimeData data;
  QList<QUrl> urls;
  for (const auto& name : names) urls << QUrl::fromLocalFile(QFile::decodeName(name.c_str()));
  data.setUrls(urls);
  // Qt delivers a drop to the widget that accepted the drag's entry.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form_.get(), &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form_.get(), &drop);
  // The form handles the drop from the event loop, once the drag is over.
  QCoreApplication::processEvents();
}

QStringList FormFixture::Journal() const {
  QFile file(dir_.filePath("journal.txt"));
  // No journal yet, or one just cleared, reads as an empty list.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

void FormFixture::ClearJournal() { QFile::remove(dir_.filePath("journal.txt")); }

std::string FormFixture::SettingsFile() const {
  return QFile::encodeName(dir_.filePath("VRML.INI")).toStdString();
}

void FormFixture::WriteSettings(const QByteArray& bytes) {
  QFile file(dir_.filePath("VRML.INI"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray FormFixture::ReadSettings() const {
  QFile file(dir_.filePath("VRML.INI"));
  // A missing file and an empty one look the same to the caller.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace testing_support
