// The tests' main: a Qt application on the offscreen platform, with the component system up.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/com.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Registration files and folders that others may write are skipped: the tests' own get the
  // usual modes whatever the umask of the run.
  umask(022);
  QApplication application(argc, argv);
  platform::CoInitialize(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  platform::CoUninitialize();
  return result;
}
