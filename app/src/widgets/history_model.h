// The shown rows of 加班明细's history as a table model.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <optional>
#include <vector>

#include "history/history.h"

namespace app {

// One row per shown index of a history (which must outlive the model), the
// cell texts made when a cell is drawn. The entries of archives are muted
// and say so in their tooltip. Sorting by a header asks the history for its
// order; a column out of range (-1: a header whose order was cleared)
// brings back file order.
class HistoryModel : public QAbstractTableModel {
 public:
  HistoryModel(const history::History& history, QObject* parent)
      : QAbstractTableModel(parent), history_(history) {}

  // Shows the rows of `filter`, in the current order.
  void SetFilter(const history::Filter& filter);

  const std::vector<int32_t>& Shown() const { return shown_; }
  std::optional<history::RowOrder> Order() const { return order_; }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(shown_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : history_.ColumnCount();
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }
  void sort(int column, Qt::SortOrder order) override;

 private:
  const history::History& history_;
  history::Filter filter_;
  std::vector<int32_t> shown_;
  std::optional<history::RowOrder> order_;
};

}  // namespace app
