/*
 * Declares the plug-in's root object, through which a host that loads the library lists its
 * classes and creates controls.
 */
#pragma once

#include <QObject>

#include "control_interface.h"

namespace testcontrol {

class TestControlFactory : public QObject, public pelorane::ControlFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID PELORANE_CONTROL_FACTORY_IID FILE "testcontrol.json")
  Q_INTERFACES(pelorane::ControlFactory)

 public:
  QStringList classIds() const override;
  // The new control is handed over through `control`; the factory keeps no pointer to it.
  pelorane::HResult createControl(const QString& classId, QWidget* parent,
                                  pelorane::Control** control, QString* description) override;
};

}  // namespace testcontrol
