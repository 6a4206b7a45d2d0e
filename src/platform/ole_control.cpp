/*
 * Keeps a control inside a host widget, and it is the host that is shown, parented and aligned.
 * The host starts hidden under the owner until SetParent moves it into a form. SetAlign acts only
 * when the host's current parent has a layout, so it comes after SetParent.
 */
#include "ole_control.h"

#include <QColor>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "com.h"
#include "component_host.h"
#include "form.h"

namespace platform {

TOleControl::TOleControl(QWidget* owner, const TControlData& data)
    : data_(data), host_(new QWidget(owner)) {
  host_->hide();
  host_->setObjectName(QString("OleControl%1").arg(data_.ClassId));
  auto* layout = new QVBoxLayout(host_);
  layout->setContentsMargins(0, 0, 0, 0);
  try {
    control_ = CoCreateControl(QString::fromLatin1(data_.ClassId), host_);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the host is deleted here.
    delete host_;
    throw;
  }
  layout->addWidget(control_->widget());
}

TOleControl::~TOleControl() {
  control_.reset();
  // host_ is null if a parent widget has already deleted the host, and delete then does nothing.
  delete host_;
}

void TOleControl::SetParent(TForm* form) {
  host_->setParent(form->ClientArea());
  InitControlInterface();
  // Changing a widget's parent hides it, so this comes last.
  host_->show();
}

void TOleControl::SetAlign(TAlign align) {
  QWidget* parent = host_->parentWidget();
  if (!parent || !parent->layout()) return;
  if (align == alClient) {
    parent->layout()->addWidget(host_);
  } else {
    parent->layout()->removeWidget(host_);
  }
}

void TOleControl::SetWideStringProp(int dispid, const QString& value) {
  InitControlInterface();
  QString description;
  const HRESULT result = control_->putProperty(dispid, value, &description);
  if (result < 0) throw EOleException(OleErrorMessage(result, description), result);
}

void TOleControl::InitControlInterface() {
  if (initialised_) return;
  initialised_ = true;
  if (data_.Flags & TControlData::cfBackColor) {
    const QVariant color = control_->property(pelorane::kDispidBackColor);
    if (color.canConvert<QColor>()) {
      QPalette palette = host_->palette();
      palette.setColor(QPalette::Window, color.value<QColor>());
      host_->setPalette(palette);
      // Without this a child widget does not paint its palette's background.
      host_->setAutoFillBackground(true);
    }
  }
  if (data_.Flags & TControlData::cfEnabled) {
    const QVariant enabled = control_->property(pelorane::kDispidEnabled);
    // An invalid variant would read as false and disable the host.
    if (enabled.isValid()) host_->setEnabled(enabled.toBool());
  }
}

}  // namespace platform
