// pelorane-walk-bench WORLD [SECONDS]: what gravity and collision cost while walking. The road:
// from 3 m before the first geometry the world's first Viewpoint looks at, aslant by 30
// degrees, 600 steps of a sixtieth of a second at 1 m/s: up to the geometry, then along it.
// The avatar walks it (three rays ahead and one down a step), flies it (one ray ahead) and goes
// without either; the bench prints the time of one step's tests (median, 95th percentile,
// longest), then the frames per second on the same road with the tests and without them (the
// same poses, replayed), drawn as the thumbnailer draws (without a display, 512 pixels a side)
// for SECONDS (5 by default) each.
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <vector>

#include "drawing/viewpoint_camera.h"
#include "egl_context.h"
#include "offscreen_render.h"
#include "reading/world_reader.h"
#include "view/avatar.h"
#include "view/avatar_motion.h"
#include "view/camera_moves.h"
#include "view/collision_pick.h"

namespace {

using pelorane::coin::AvatarMotion;
using pelorane::coin::Motion;
using pelorane::coin::Pose;

constexpr int kSteps = 600;
constexpr double kTick = 1.0 / 60;
constexpr float kSpeed = 1;
constexpr float kBefore = 3;        // metres before the geometry ahead
constexpr float kAslant = 0.5236f;  // radians off the way straight at it

// The avatar on the road, walking or flying, from the start again every kSteps steps.
class Road {
 public:
  Road(SoNode* world, const Pose& start, bool walking)
      : world_(world), start_(start), walking_(walking) {}

  Pose next() {
    if (steps_ % kSteps == 0) {
      motion_ = std::make_unique<AvatarMotion>(world_, pelorane::coin::Avatar{}, walking_);
      pose_ = start_;
    }
    ++steps_;
    Motion ahead;
    ahead.forward = kSpeed;
    pose_ = motion_->step(pose_, ahead, kTick);
    return pose_;
  }

 private:
  SoNode* world_;
  Pose start_;
  bool walking_;
  std::unique_ptr<AvatarMotion> motion_;
  Pose pose_;
  int steps_ = 0;
};

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) {
    QTextStream(stderr) << "usage: pelorane-walk-bench MONDE [SECONDES]\n";
    return 2;
  }
  const double seconds = args.value(1, QStringLiteral("5")).toDouble();
  SoDB::init();
  pelorane::coin::installWorldReading();
  pelorane::coin::ReadResult world = pelorane::coin::readWorld(args[0]);
  if (!world.root) {
    QTextStream(stderr) << args[0] << " : " << world.error << '\n';
    return 2;
  }
  auto* scene = new SoSeparator;
  scene->ref();
  SoCamera* camera = pelorane::coin::viewpointCamera(world.root);
  if (!camera) camera = new SoPerspectiveCamera;
  scene->addChild(camera);
  scene->addChild(new SoDirectionalLight);
  scene->addChild(world.root);
  world.root->unref();
  Pose start = pelorane::coin::poseOf(camera);
  const SbVec3f up(0, 1, 0);
  if (const auto ahead =
          pelorane::coin::castRay(world.root, start.position, start.direction(), 1e6f)) {
    start.position += start.direction() * std::max(0.0f, ahead->distance - kBefore);
  }
  start = pelorane::coin::turned(start, up, kAslant);
  QTextStream out(stdout);
  out.setCodec("UTF-8");

  // The time of one step's tests, and the road's poses.
  std::vector<std::vector<Pose>> roads;
  for (const bool walking : {true, false}) {
    Road road(world.root, start, walking);
    std::vector<double> ms;
    std::vector<Pose> poses;
    for (int i = 0; i < kSteps; ++i) {
      QElapsedTimer clock;
      clock.start();
      poses.push_back(road.next());
      ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    roads.push_back(std::move(poses));
    out << (walking ? QStringLiteral("marche (collision et gravité)")
                    : QStringLiteral("vol (collision)"))
        << QStringLiteral("\tun pas : %1 ms médian, %2 ms à 95 %, %3 ms au plus\n")
               .arg(percentile(ms, 0.5), 0, 'f', 3)
               .arg(percentile(ms, 0.95), 0, 'f', 3)
               .arg(percentile(ms, 1), 0, 'f', 3);
  }
  out.flush();

  QString error;
  const auto context = pelorane::thumbnailer::EglContext::create(&error);
  if (!context) {
    QTextStream(stderr) << error << '\n';
    return 3;
  }
  constexpr int kSize = 512;
  pelorane::thumbnailer::OffscreenRenderer renderer(kSize);
  // Each road drawn with its tests and the same poses without them, in turns, so that a busy
  // machine weighs on both alike.
  constexpr int kTurns = 3;
  for (const bool walking : {true, false}) {
    const std::vector<Pose>& poses = roads[walking ? 0 : 1];
    Road road(world.root, start, walking);
    int frames[2] = {};
    qint64 ms[2] = {};
    for (int turn = 0; turn < kTurns; ++turn) {
      for (const bool tested : {true, false}) {
        QElapsedTimer clock;
        clock.start();
        int& drawn = frames[tested ? 0 : 1];
        while (static_cast<double>(clock.elapsed()) < seconds * 1000 / kTurns) {
          pelorane::coin::setPose(camera, tested ? road.next() : poses[drawn % kSteps]);
          if (!renderer.draw(scene, &error)) {
            QTextStream(stderr) << error << '\n';
            return 3;
          }
          ++drawn;
        }
        ms[tested ? 0 : 1] += clock.elapsed();
      }
    }
    out << (walking ? QStringLiteral("marche") : QStringLiteral("vol"))
        << QStringLiteral("\t%1 images/s avec les tests, %2 sans\n")
               .arg(frames[0] * 1000.0 / static_cast<double>(ms[0]), 0, 'f', 1)
               .arg(frames[1] * 1000.0 / static_cast<double>(ms[1]), 0, 'f', 1);
    out.flush();
  }
  scene->unref();
  return 0;
}
