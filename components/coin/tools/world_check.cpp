// pelorane-coin-check WORLD...: reads each world as the Coin client does and prints one line
// per world: "ok", the number of shapes and what was skipped, or "échec" and the error. Exits
// with 1 when a world could not be read.
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QCoreApplication>
#include <QTextStream>

#include "scene_count.h"
#include "world_reader.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SoDB::init();
  pelorane::coin::installWorldReading();
  QTextStream out(stdout);
  int status = 0;
  for (const QString& path : QCoreApplication::arguments().mid(1)) {
    pelorane::coin::ReadResult result = pelorane::coin::readWorld(path);
    result.warnings.removeDuplicates();
    if (!result.root) {
      out << QStringLiteral("échec") << '\t' << path << '\t' << result.error << '\n';
      status = 1;
      continue;
    }
    out << "ok\t" << path << '\t' << pelorane::coin::countScene(result.root).shapes << " formes";
    if (!result.warnings.isEmpty()) out << '\t' << result.warnings.join(QStringLiteral(" ; "));
    out << '\n';
    result.root->unref();
  }
  return status;
}
