// The fixture of tests that read worlds through the reader: Coin and the world's reading set up
// once for the suite, a folder of the test's own, and the world read last let go of after the
// test. `Base` is ::testing::Test, or TestWithParam for a table of cases.
#pragma once

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "reading/world_reader.h"

namespace pelorane::coin::test {

template <class Base = ::testing::Test>
class ReadingTest : public Base {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    installWorldReading();
  }

  void TearDown() override {
    if (result_.root) result_.root->unref();
  }

  QTemporaryDir dir_;
  ReadResult result_;
};

}  // namespace pelorane::coin::test
