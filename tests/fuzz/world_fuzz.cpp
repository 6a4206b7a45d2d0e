// A world of any bytes through the whole reader: the bytes and gzip, the scan and its bounds,
// Coin's reading of what the scan leaves, the lists put back, the normals. What the reader
// hands over must then stand what a route or a script does to it: each list of each field
// resized, as Coin frees and reallocates its own, then the scene released.
#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMField.h>
#include <Inventor/nodes/SoSeparator.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "drawing/scene_walk.h"
#include "reading/world_reader.h"

namespace {

// The world's file, in a folder of its own, so its relative names lead nowhere else.
const QString& worldPath() {
  static const QString path = [] {
    const QString folder =
        QDir::temp().filePath(QStringLiteral("pelorane-fuzz-world-%1").arg(getpid()));
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("w.wrl"));
  }();
  return path;
}

void resizeLists(SoNode* root) {
  pelorane::coin::walkScene(
      root, [](SoNode*) {},
      [](SoField* field) {
        if (!field->isOfType(SoMField::getClassTypeId())) return;
        auto* list = static_cast<SoMField*>(field);
        list->setNum(list->getNum() / 2);
        list->setNum(0);
      });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SoDB::init();
  pelorane::coin::installWorldReading();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QFile file(worldPath());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  pelorane::coin::ReadResult world = pelorane::coin::readWorld(worldPath());
  if (!world.root == world.error.isEmpty()) std::abort();  // a scene or a reason, never both
  if (world.root) {
    resizeLists(world.root);
    world.root->unref();
  }
  return 0;
}
