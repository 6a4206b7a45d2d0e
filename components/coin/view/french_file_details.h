// The sizes and dates in the list of Qt's file dialog, in French. Qt writes them with the
// system's locale data ("423 bytes", "16 Dec 2026" when the desktop's language is not French),
// not from its translation catalogues, so loading Qt's French texts leaves them as they are.
#pragma once

#include <QIdentityProxyModel>

namespace pelorane::coin {

// Set as the dialog's proxy model (QFileDialog::setProxyModel), after its options.
class FrenchFileDetails : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace pelorane::coin
