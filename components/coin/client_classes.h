// The four client classes this component serves, and the way of moving each one gives.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "view/navigation.h"

namespace pelorane::coin {

QStringList servedClassIds();

// Nothing when the class identifier (compared without regard to case) is not served here.
std::optional<Navigation> navigationFor(const QString& classId);

}  // namespace pelorane::coin
