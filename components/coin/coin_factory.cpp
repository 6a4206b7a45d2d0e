/*
 * Turns a class id into a control: the id selects the navigation, then Coin is set up before the
 * control is built.
 */
#include "coin_factory.h"

#include <QWidget>

#include "client_classes.h"
#include "coin_control.h"
#include "coin_runtime.h"

namespace pelorane::coin {

QStringList CoinFactory::classIds() const { return servedClassIds(); }

HResult CoinFactory::createControl(const QString& classId, QWidget* parent, Control** control,
                                   QString*) {
  const std::optional<Navigation> navigation = navigationFor(classId);
  // An id without navigation leaves *control unwritten and Coin not yet started.
  if (!navigation) return kClassNotAvailable;
  ensureCoinRuntime(parent ? parent->window() : nullptr);
  *control = new CoinControl(*navigation, parent);
  return kOk;
}

}  // namespace pelorane::coin
