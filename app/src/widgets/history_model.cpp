#include "widgets/history_model.h"

#include <QColor>

#include "history/archive_plan.h"
#include "qt_text.h"

namespace app {

void HistoryModel::SetFilter(const history::Filter& filter) {
  beginResetModel();
  filter_ = filter;
  shown_ = history_.Shown(filter_, order_);
  endResetModel();
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(shown_.size())) return {};
  const history::Row& row = history_.RowAt(shown_[size_t(index.row())]);
  const auto column = static_cast<history::Column>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      return ToQString(history::CellText(row, column));
    case Qt::TextAlignmentRole:
      return column == history::Column::Hours ? int(Qt::AlignRight | Qt::AlignVCenter)
                                              : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
      if (row.archiveYear) return QColor(118, 118, 128);
      return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      if (row.archiveYear) {
        return QStringLiteral("往年归档（%1），只读")
            .arg(ToQString(records::FileNameOf({*row.archiveYear})));
      }
      return {};
    default:
      return {};
  }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < history::kColumnCount) {
    return ToQString(history::ColumnTitle(static_cast<history::Column>(section)));
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

void HistoryModel::sort(int column, Qt::SortOrder order) {
  std::optional<history::RowOrder> wanted;
  if (column >= 0 && column < history::kColumnCount) {
    wanted = history::RowOrder{static_cast<history::Column>(column), order == Qt::DescendingOrder};
  }
  if (wanted == order_) return;
  beginResetModel();
  order_ = wanted;
  shown_ = history_.Shown(filter_, order_);
  endResetModel();
}

}  // namespace app
