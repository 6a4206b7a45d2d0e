/*
 * Formats the display text of size and date cells from the file model behind the proxy, passing
 * other roles and columns through.
 */
#include "french_file_details.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace pelorane::coin {
namespace {

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

}  // namespace

QVariant FrenchFileDetails::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
  // The file model accepts only its own indexes, so the proxy's is mapped first.
  const QModelIndex source = mapToSource(index);
  const QLocale french(QLocale::French, QLocale::France);
  switch (index.column()) {
    case kSizeColumn:
      // A folder gets an empty cell rather than a size.
      return files->isDir(source) ? QString() : french.formattedDataSize(files->size(source));
    case kDateColumn:
      return french.toString(files->lastModified(source), QLocale::ShortFormat);
    default:
      return QIdentityProxyModel::data(index, role);
  }
}

}  // namespace pelorane::coin
