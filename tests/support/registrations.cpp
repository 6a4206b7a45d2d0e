/*
 * Builds registration files in a temporary folder that PELORANE_CLASSES names. Install looks
 * client numbers up in the two tables, composes the text and hands it to Write.
 */
#include "registrations.h"

#include <QFile>
#include <QTextStream>

namespace testing_support {

const char* const kCreatedClasses[4] = {kCosmoPlayerClass, kCortonaClass, kBlaxxunClass,
                                        kPivoronClass};

const char* const kProbeKeys[4] = {"CLSID\\{06646724-bcf3-11d0-9518-00c04fc2dd79}",
                                   "CLSID\\{060990E0-1AF0-11D2-BC8B-00A0C9B61C54}",
                                   "CLSID\\{4B6E3013-6E45-11D0-9309-0020AFE05CC8}",
                                   "CLSID\\{06646725-BCF3-11D0-9518-00C04FC2DD79}"};

// The guard member has saved the old value before this body runs. Members go in reverse order, so
// it is put back before the folder is removed.
Registrations::Registrations() { qputenv("PELORANE_CLASSES", QFile::encodeName(dir_.path())); }

QString Registrations::TestComponent() { return qEnvironmentVariable("PELORANE_TESTCONTROL"); }

void Registrations::Install(std::set<int> probed, std::set<int> served) {
  QString text = "Windows Registry Editor Version 5.00\r\n\r\n";
  for (int client : probed) {
    text += QString("[HKEY_CLASSES_ROOT\\%1]\r\n\r\n").arg(kProbeKeys[client - 1]);
  }
  QString component = TestComponent();
  // Backslashes are doubled because quoted values in registration files use them as the escape
  // character.
  component.replace("\\", "\\\\");
  for (int client : served) {
    text += QString("[HKEY_CLASSES_ROOT\\CLSID\\%1\\InprocServer32]\r\n@=\"%2\"\r\n\r\n")
                .arg(kCreatedClasses[client - 1], component);
  }
  // Counted over the whole process, so a second Install adds a file beside the first instead of
  // overwriting it.
  static int count = 0;
  Write(QString("test%1.reg").arg(++count), text);
}

void Registrations::Write(const QString& fileName, const QString& text) {
  QFile file(dir_.filePath(fileName));
  if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
}

}  // namespace testing_support
