/*
 * Journals its creation, accepted puts and destruction under its class id, so a test can follow
 * from outside what the host did with it. The label is both its widget and the display of the last
 * accepted value.
 */
#include "test_control.h"

#include <QColor>

#include "journal.h"

namespace testcontrol {

TestControl::TestControl(const QString& classId, QWidget* parent)
    : classId_(classId), label_(new QLabel(parent)) {
  label_->setObjectName("TestControl");
  label_->setAlignment(Qt::AlignCenter);
  label_->setAutoFillBackground(true);
  label_->setText(classId_);
  Journal("create " + classId_);
}

TestControl::~TestControl() {
  Journal("destroy " + classId_);
  // The label's parent may have deleted it already; the QPointer is then null and this does
  // nothing.
  delete label_;
}

QWidget* TestControl::widget() { return label_; }

pelorane::HResult TestControl::putProperty(int dispid, const QString& value, QString* description) {
  if (dispid != pelorane::kDispidSource) return pelorane::kDispatchMemberNotFound;
  // Refused before anything is journalled or changed, so the label and the background colour stay
  // as they were.
  if (Listed("PELORANE_TEST_FAIL_PUT", classId_)) {
    if (description) *description = "Source refusée par le composant de test.";
    return pelorane::kDispatchException;
  }
  Journal(QString("put %1 %2").arg(dispid).arg(value));
  label_->setText(value);
  shown_ = true;
  return pelorane::kOk;
}

QVariant TestControl::property(int dispid) const {
  // The colour changes once a source is shown, so that a test can tell when the host read it.
  if (dispid == pelorane::kDispidBackColor) {
    return shown_ ? QColor(0x60, 0x40, 0x20) : QColor(0x20, 0x40, 0x60);
  }
  if (dispid == pelorane::kDispidEnabled) return true;
  return {};
}

}  // namespace testcontrol
