// The tests' main: a Qt application on the offscreen platform, with the component system up.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/com.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  platform::CoInitialize(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  platform::CoUninitialize();
  return result;
}
