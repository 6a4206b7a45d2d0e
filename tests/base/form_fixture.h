// A main form started in a test's own world: its own registry, worlds folder, journal of the
// test component, settings file and scripted boxes and dialog.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/form1.h"
#include "platform/application.h"
#include "support/qt_printers.h"
#include "support/registrations.h"
#include "support/scripted_seams.h"

namespace testing_support {

// The test component's journal lines for a control of `classId` made and destroyed.
inline QString Created(const char* classId) { return QString("create ") + classId; }
inline QString Destroyed(const char* classId) { return QString("destroy ") + classId; }

class FormFixture : public ::testing::Test {
 protected:
  FormFixture();
  ~FormFixture() override;

  // Creates the form with the given command-line arguments (without the program's name).
  void Start(const std::vector<std::string>& arguments = {});
  // Installs and serves the given clients, then starts.
  void StartWith(std::set<int> clients, const std::vector<std::string>& arguments = {});

  // A world file in the test's folder; returns its full name.
  std::string World(const std::string& name, const QByteArray& content = "#VRML V2.0 utf8\n");
  // Moves the file's last-write time by `seconds`.
  static void Touch(const std::string& name, int seconds);

  void OpenThroughDialog(const std::optional<std::string>& choice);
  void Drop(const std::vector<std::string>& names);

  // The test component's journal, one entry a line.
  QStringList Journal() const;
  void ClearJournal();

  std::string SettingsFile() const;
  void WriteSettings(const QByteArray& bytes);
  QByteArray ReadSettings() const;

  QTemporaryDir dir_;
  Registrations registry_;
  std::optional<ScopedEnv> journalEnv_;
  ScriptedBoxes boxes_;
  ScriptedFileDialogs dialogs_;
  platform::TApplication application_{boxes_};
  std::unique_ptr<base::TForm1> form_;
};

}  // namespace testing_support
