// The control's tests need a QApplication for its widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <string>

int main(int argc, char** argv) {
  // "--scale=2": as on a screen of twice the density, or with QT_SCALE_FACTOR=2.
  const std::string scalePrefix = "--scale=";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind(scalePrefix, 0) == 0)
      qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(argument.substr(scalePrefix.size())));
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
