#include "navigation.h"

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/Qt/viewers/SoQtFlyViewer.h>
#include <Inventor/Qt/viewers/SoQtPlaneViewer.h>
#include <Inventor/events/SoKeyboardEvent.h>

#include <QWidget>
#include <array>
#include <utility>

#include "coin_classes.h"

namespace pelorane::coin {
namespace {

constexpr std::array<std::pair<const char*, Navigation>, 4> kClasses{{
    {kCosmoPlayerClass, Navigation::Examiner},
    {kCortonaClass, Navigation::Fly},
    {kBlaxxunClass, Navigation::Plane},
    {kPivoronClass, Navigation::Bare},
}};

// Remembers the size of the frames drawn, so the control can tell a frame drawn before the
// last resize from a current one. Mesa under Xvfb may draw the first frame after a resize
// at the old size, so a size counts as drawn after its second frame.
template <class Base>
class Tracked : public Base, public DrawnSize {
 public:
  explicit Tracked(QWidget* parent) : Base(parent) {}
  QSize drawnSize() const override { return framesAtSize_ >= 2 ? size_ : QSize(); }

 protected:
  // Home brings the world's start view back in every way of moving, decorations or not.
  SbBool processSoEvent(const SoEvent* event) override {
    if (SoKeyboardEvent::isKeyPressEvent(event, SoKeyboardEvent::HOME)) {
      this->resetToHomePosition();
      return TRUE;
    }
    return Base::processSoEvent(event);
  }

  void actualRedraw() override {
    if (QWidget* gl = this->getGLWidget()) {
      if (gl->size() == size_) {
        ++framesAtSize_;
      } else {
        size_ = gl->size();
        framesAtSize_ = 1;
      }
    }
    Base::actualRedraw();
  }

 private:
  QSize size_;
  int framesAtSize_ = 0;
};

template <class Base>
Viewer tracked(QWidget* parent) {
  auto* viewer = new Tracked<Base>(parent);
  return {viewer, viewer};
}

}  // namespace

QStringList servedClassIds() {
  QStringList ids;
  for (const auto& [id, navigation] : kClasses) ids << QString::fromLatin1(id);
  return ids;
}

std::optional<Navigation> navigationFor(const QString& classId) {
  for (const auto& [id, navigation] : kClasses) {
    if (classId.compare(QLatin1String(id), Qt::CaseInsensitive) == 0) return navigation;
  }
  return std::nullopt;
}

QString navigationName(Navigation navigation) {
  switch (navigation) {
    case Navigation::Examiner:
      return QStringLiteral("examiner");
    case Navigation::Fly:
      return QStringLiteral("fly");
    case Navigation::Plane:
      return QStringLiteral("plane");
    case Navigation::Bare:
      return QStringLiteral("bare");
  }
  return {};
}

Viewer createViewer(Navigation navigation, QWidget* parent) {
  switch (navigation) {
    case Navigation::Examiner:
      return tracked<SoQtExaminerViewer>(parent);
    case Navigation::Fly:
      return tracked<SoQtFlyViewer>(parent);
    case Navigation::Plane:
      return tracked<SoQtPlaneViewer>(parent);
    case Navigation::Bare: {
      const Viewer bare = tracked<SoQtExaminerViewer>(parent);
      static_cast<SoQtExaminerViewer*>(bare.viewer)->setDecoration(FALSE);
      return bare;
    }
  }
  return {nullptr, nullptr};
}

}  // namespace pelorane::coin
