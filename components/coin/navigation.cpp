#include "navigation.h"

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/Qt/viewers/SoQtFlyViewer.h>
#include <Inventor/Qt/viewers/SoQtPlaneViewer.h>

#include <array>
#include <utility>

namespace pelorane::coin {
namespace {

constexpr std::array<std::pair<const char*, Navigation>, 4> kClasses{{
    {"{06646724-BCF3-11D0-9518-00C04FC2DD79}", Navigation::Examiner},
    {"{86A88967-7A20-11D2-8EDA-00600818EDB1}", Navigation::Fly},
    {"{4B6E3013-6E45-11D0-9309-0020AFE05CC8}", Navigation::Plane},
    {"{332F83AF-3367-45C8-819F-9F7AE87410F8}", Navigation::Plain},
}};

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
    case Navigation::Plain:
      return QStringLiteral("plain");
  }
  return {};
}

SoQtViewer* createViewer(Navigation navigation, QWidget* parent) {
  switch (navigation) {
    case Navigation::Examiner:
      return new SoQtExaminerViewer(parent);
    case Navigation::Fly:
      return new SoQtFlyViewer(parent);
    case Navigation::Plane:
      return new SoQtPlaneViewer(parent);
    case Navigation::Plain: {
      auto* viewer = new SoQtExaminerViewer(parent);
      viewer->setDecoration(FALSE);
      return viewer;
    }
  }
  return nullptr;
}

}  // namespace pelorane::coin
