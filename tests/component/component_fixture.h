// A test host for the Coin component: loads the plug-in the way the viewer does, gives each
// test a main window and a temporary folder for its worlds.
#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QString>
#include <QTemporaryDir>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "control_interface.h"
#include "support/qt_printers.h"

namespace pelorane::coin::test {

inline const QString kCosmo = QStringLiteral("{06646724-BCF3-11D0-9518-00C04FC2DD79}");
inline const QString kCortona = QStringLiteral("{86A88967-7A20-11D2-8EDA-00600818EDB1}");
inline const QString kBlaxxun = QStringLiteral("{4B6E3013-6E45-11D0-9309-0020AFE05CC8}");
inline const QString kPivoron = QStringLiteral("{332F83AF-3367-45C8-819F-9F7AE87410F8}");

// A parameterised test's name from the case's `name`, letters and digits only.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
  std::string name;
  for (const char c : std::string(param.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name + "_" + std::to_string(param.index);
}

// Each test file derives a fixture of its own name from this one, so that a test's name says
// which file holds it.
class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A control of `classId` placed in the main window, or nullptr (and a test failure).
  Control* create(const QString& classId);
  // Puts `source` into the control and lets it draw.
  void put(Control* control, const QString& source);

  QString writeWorld(const QString& name, const QByteArray& text);
  QString copySample(const QString& sample, const QString& name);
  static QString samplePath(const QString& sample);

  // Lets the control run its scene until `done`; false when it never came to hold.
  static bool runUntil(const std::function<bool()>& done);

  static QString message(Control* control);
  static int shapes(Control* control);

  ControlFactory* factory_ = nullptr;
  std::unique_ptr<QMainWindow> window_;
  std::unique_ptr<Control> control_;
  QTemporaryDir dir_;
};

}  // namespace pelorane::coin::test
