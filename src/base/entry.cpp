#include "entry.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <iostream>

#include "command_line_help.h"
#include "form1.h"
#include "platform/com.h"
#include "platform/message_boxes.h"
#include "platform/open_dialog.h"
#include "settings_file.h"

namespace base {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    if (i == 0 || argv[i][0] != '\0') arguments.emplace_back(argv[i]);
  }
  return arguments;
}

int Run(int argc, char** argv) {
  // Answered before Qt starts, so neither a window nor a display is needed.
  if (const auto status = AnswerCommandLine(CommandLineArguments(argc, argv), std::cout))
    return *status;
  // The form is laid out at 96 pixels per inch; on a denser screen Qt scales it, its fonts
  // and the hosted control together.
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
  QApplication qtApplication(argc, argv);
  // Qt has taken its own options (-style, -platform, -reverse...) out of argv: what is left
  // is the world and the client.
  const auto arguments = CommandLineArguments(argc, argv);
  QApplication::setApplicationName("pelorane");
  QIcon builtIn;
  builtIn.addFile(":/pelorane/pelorane.svg");
  builtIn.addFile(":/pelorane/pelorane-32.png", QSize(32, 32));
  QApplication::setWindowIcon(QIcon::fromTheme("pelorane", builtIn));
  // The viewer speaks French whatever the desktop's language, Qt's own dialogs included.
  QTranslator qtTexts;
  if (qtTexts.load("qtbase_fr", QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }

  platform::QtMessageBoxes boxes;
  platform::QtFileDialogs fileDialogs;
  platform::TApplication application(boxes);
  const bool comReady = platform::CoInitialize(nullptr) >= 0;
  application.SetTitle("Pelorane");

  int result = 0;
  {
    TForm1 form1(application, fileDialogs, arguments, SettingsFilePath());
    form1.show();
    result = QApplication::exec();
  }
  if (comReady) platform::CoUninitialize();
  return result;
}

}  // namespace base
