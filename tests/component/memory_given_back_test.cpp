// What a world used goes back to the system once it is gone: the control gives the memory freed
// back after each load that ends, once the next frame has let go of what the GL held for the
// world before, or at once when the load is refused; whether the world was read at once or on
// the load's thread. (How much goes back depends on the allocator and the machine: these tests
// count the times the control hands it back, never the process's size.)
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <vector>

#include "coin/coin_dispids.h"
#include "component_fixture.h"

namespace pelorane::coin::test {
namespace {

const QByteArray kOneBox = "#VRML V2.0 utf8\nShape { geometry Box { } }\n";
const QByteArray kMalformed = "#VRML V2.0 utf8\nShape {\n  appearance ] }\n";

// Past the size read at once: read on the load's thread.
QByteArray largeWorld() {
  QByteArray text =
      "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet {\n coord Coordinate { point [\n";
  for (int i = 0; text.size() < 400 * 1024; ++i)
    text += QByteArray::number(i % 97) + " 1.5 " + QByteArray::number(i % 89) + ",\n";
  return text + "] }\n coordIndex [ 0 1 2 -1 ] } }\n";
}

struct Loads {
  const char* name;
  std::vector<QByteArray> worlds;  // put one after another, each read to its end
};

void PrintTo(const Loads& loads, std::ostream* out) { *out << loads.name; }

class MemoryGivenBackTest : public ComponentTest, public ::testing::WithParamInterface<Loads> {};

int givenBack(Control* control) { return control->property(kDispidMemoryGivenBack).toInt(); }

TEST_P(MemoryGivenBackTest, OnceForEachLoadThatEnds) {
  control_.reset(create(kCosmo));
  ASSERT_EQ(givenBack(control_.get()), 0);
  int index = 0;
  for (const QByteArray& text : GetParam().worlds) {
    put(control_.get(), writeWorld(QStringLiteral("w%1.wrl").arg(index), text));
    ++index;
    runUntil([&] { return givenBack(control_.get()) >= index; });
    EXPECT_EQ(givenBack(control_.get()), index);
  }
  // No more for frames drawn afterwards.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(givenBack(control_.get()), index);
}

INSTANTIATE_TEST_SUITE_P(Worlds, MemoryGivenBackTest,
                         ::testing::Values(Loads{"OneWorld", {kOneBox}},
                                           Loads{"ReplacedTwice", {kOneBox, kOneBox, kOneBox}},
                                           Loads{"RefusedAfterAGoodOne", {kOneBox, kMalformed}},
                                           Loads{"ReadOnTheLoadsThread", {largeWorld()}},
                                           Loads{"LargeReplacedBySmall", {largeWorld(), kOneBox}}),
                         caseName<Loads>);

}  // namespace
}  // namespace pelorane::coin::test
