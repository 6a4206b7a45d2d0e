#pragma once

#include <QLabel>
#include <QPointer>

#include "control_interface.h"

namespace testcontrol {

// Shows the last source value as text; refuses puts when told to through the environment.
class TestControl : public pelorane::Control {
 public:
  TestControl(const QString& classId, QWidget* parent);
  ~TestControl() override;

  QWidget* widget() override;
  pelorane::HResult putProperty(int dispid, const QString& value, QString* description) override;
  QVariant property(int dispid) const override;

 private:
  QString classId_;
  QPointer<QLabel> label_;
  bool shown_ = false;  // a source was accepted
};

}  // namespace testcontrol
