// The component's root object: creates the Coin client controls for the host.
#pragma once

#include <QObject>

#include "control_interface.h"

namespace pelorane::coin {

class CoinFactory : public QObject, public ControlFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID PELORANE_CONTROL_FACTORY_IID FILE "coin_component.json")
  Q_INTERFACES(pelorane::ControlFactory)

 public:
  QStringList classIds() const override;
  HResult createControl(const QString& classId, QWidget* parent, Control** control,
                        QString* description) override;
};

}  // namespace pelorane::coin
