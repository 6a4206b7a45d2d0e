// The desktop, as an Anchor leading out of the world sees it: a question to the user, then the
// program the desktop associates with the address. Behind a seam, so tests answer the question.
#pragma once

#include <QString>

class QUrl;
class QWidget;

namespace pelorane::coin {

class AnchorDesktop {
 public:
  virtual ~AnchorDesktop() = default;
  // Asks whether to open `address` outside the viewer; true when the user says yes.
  virtual bool confirmOpen(QWidget* parent, const QString& address) = 0;
  // Hands `address` to the desktop; false when it could not.
  virtual bool open(const QUrl& address) = 0;
};

// A modal French question ("&Oui", "&Non", Non by default and on Escape), then
// QDesktopServices::openUrl.
class SystemAnchorDesktop : public AnchorDesktop {
 public:
  bool confirmOpen(QWidget* parent, const QString& address) override;
  bool open(const QUrl& address) override;
};

}  // namespace pelorane::coin
