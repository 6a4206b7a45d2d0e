// pelorane-coin-check WORLD...: reads each world as the Coin client does and prints one line
// per world: "ok", the number of shapes and what was skipped, or "échec" and the error. Exits
// with 1 when a world could not be read.
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>

#include <QCoreApplication>
#include <QTextStream>

#include "world_reader.h"

namespace {

int countShapes(SoNode* root) {
  SoSearchAction search;
  search.setType(SoShape::getClassTypeId());
  search.setInterest(SoSearchAction::ALL);
  search.setSearchingAll(TRUE);
  search.apply(root);
  return search.getPaths().getLength();
}

}  // namespace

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
      out << "échec\t" << path << '\t' << result.error << '\n';
      status = 1;
      continue;
    }
    out << "ok\t" << path << '\t' << countShapes(result.root) << " formes";
    if (!result.warnings.isEmpty()) out << '\t' << result.warnings.join(QStringLiteral(" ; "));
    out << '\n';
    result.root->unref();
  }
  return status;
}
