// The scripts' tests run Coin and the engine without a display; the world's deferred calls need
// an application object.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>

#include <QCoreApplication>

#include "reading/world_reader.h"
#include "scripts/script_runtime.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  SoDB::init();
  pelorane::coin::installWorldReading();
  pelorane::coin::installScripting();
  return RUN_ALL_TESTS();
}
