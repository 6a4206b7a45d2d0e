/*
 * Reads the environment afresh at each call, so a changed variable counts from the next call on.
 */
#include "journal.h"

#include <QFile>
#include <QtGlobal>

namespace testcontrol {

void Journal(const QString& line) {
  const QString path = qEnvironmentVariable("PELORANE_TEST_JOURNAL");
  if (path.isEmpty()) return;
  QFile file(path);
  if (file.open(QIODevice::Append | QIODevice::WriteOnly)) file.write((line + '\n').toUtf8());
}

bool Listed(const char* variable, const QString& classId) {
  const QString value = qEnvironmentVariable(variable);
  // The star must be the whole value; inside a list it is compared like an id and matches no
  // class.
  if (value.trimmed() == "*") return true;
  for (const QString& id : value.split(',', Qt::SkipEmptyParts)) {
    if (id.trimmed().compare(classId, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace testcontrol
