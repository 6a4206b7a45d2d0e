// Files the component's tests write for a world to read.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace pelorane::coin::test {

// Writes `text` to `name` in `dir`, making the folders it names; returns the file's path.
inline QString writeTestFile(const QTemporaryDir& dir, const QString& name,
                             const QByteArray& text) {
  const QString path = dir.filePath(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
  file.write(text);
  return path;
}

}  // namespace pelorane::coin::test
