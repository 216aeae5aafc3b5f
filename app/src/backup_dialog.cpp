#include "app/backup_dialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialog_support.h"
#include "app/qt_text.h"
#include "values/dates.h"
#include "values/fatal.h"

namespace app {
namespace {

// "2026年3月7日 10:00:05": backups a few seconds apart stay apart.
QString MomentText(values::DateTime moment) {
  const int32_t second = values::SecondOfDay(moment);
  return ToQString(values::DateText(moment)) + QStringLiteral(" %1:%2:%3")
                                                   .arg(second / 3600, 2, 10, QLatin1Char('0'))
                                                   .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                                                   .arg(second % 60, 2, 10, QLatin1Char('0'));
}

const QString kReadAgain = QStringLiteral("请按“读取数据库”重新统计本月的加班。");
const QString kNoGbk = QStringLiteral("所选路径中有无法处理的字符，请换一个文件夹或文件名。");

}  // namespace

BackupDialog::BackupDialog(records::RecordBook& book, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), book_(book), dialogs_(dialogs) {
  SetUpDialog(*this, QStringLiteral("对话框备份与恢复"), QStringLiteral("备份与恢复"));

  auto* 标签备份说明 = new QLabel(this);
  标签备份说明->setObjectName(QStringLiteral("标签备份说明"));
  SetLines(*标签备份说明,
           {QStringLiteral("记录文件每次改动之前，程序都会自动备份（保留最近10个）。"),
            QStringLiteral("恢复之前，当前的记录文件会先成为一个备份，所以恢复随时可以撤销。")});

  表格备份 = new QTableWidget(0, 2, this);
  表格备份->setObjectName(QStringLiteral("表格备份"));
  表格备份->setAccessibleName(QStringLiteral("自动备份"));
  表格备份->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("记录条数")});
  表格备份->setSelectionBehavior(QAbstractItemView::SelectRows);
  表格备份->setSelectionMode(QAbstractItemView::SingleSelection);
  表格备份->setEditTriggers(QAbstractItemView::NoEditTriggers);
  表格备份->setTabKeyNavigation(false);
  表格备份->setWordWrap(false);
  表格备份->verticalHeader()->hide();
  const QFontMetrics metrics(表格备份->font());
  表格备份->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
  表格备份->horizontalHeader()->setHighlightSections(false);
  表格备份->horizontalHeader()->setStretchLastSection(true);
  表格备份->horizontalHeader()->resizeSection(
      0, metrics.horizontalAdvance(QStringLiteral("2026年12月31日 23:59:59")) + 20);
  表格备份->setMinimumSize(metrics.horizontalAdvance(QStringLiteral("2026年12月31日 23:59:59")) +
                               metrics.horizontalAdvance(QStringLiteral("记录条数")) + 60,
                           (metrics.height() + 6) * 11 + 8);

  标签备份提示 = new QLabel(QStringLiteral("“—”：这个备份无法用当前密码打开，不能恢复。"), this);
  标签备份提示->setObjectName(QStringLiteral("标签备份提示"));

  按钮恢复所选备份 = new QPushButton(QStringLiteral("恢复所选备份"), this);
  按钮恢复所选备份->setObjectName(QStringLiteral("按钮恢复所选备份"));
  auto* 按钮备份到 = new QPushButton(QStringLiteral("备份到…"), this);
  按钮备份到->setObjectName(QStringLiteral("按钮备份到"));
  auto* 按钮从文件恢复 = new QPushButton(QStringLiteral("从文件恢复…"), this);
  按钮从文件恢复->setObjectName(QStringLiteral("按钮从文件恢复"));
  auto* 按钮关闭 = new QPushButton(QStringLiteral("关闭"), this);
  按钮关闭->setObjectName(QStringLiteral("按钮关闭"));
  for (QPushButton* b : {按钮恢复所选备份, 按钮备份到, 按钮从文件恢复, 按钮关闭}) {
    b->setAutoDefault(false);
  }
  connect(按钮恢复所选备份, &QPushButton::clicked, this,
          [this] { Guarded([this] { RestoreSelected(); }); });
  connect(按钮备份到, &QPushButton::clicked, this,
          [this] { Guarded([this] { CopyElsewhere(); }); });
  connect(按钮从文件恢复, &QPushButton::clicked, this,
          [this] { Guarded([this] { RestoreFromFile(); }); });
  connect(按钮关闭, &QPushButton::clicked, this, &QDialog::reject);
  connect(表格备份, &QTableWidget::itemSelectionChanged, this,
          [this] { 按钮恢复所选备份->setEnabled(Selected() != nullptr); });

  auto* side = new QVBoxLayout;
  side->addWidget(按钮恢复所选备份);
  side->addSpacing(12);
  side->addWidget(按钮备份到);
  side->addWidget(按钮从文件恢复);
  side->addStretch(1);
  side->addWidget(按钮关闭);

  auto* listAndButtons = new QHBoxLayout;
  auto* list = new QVBoxLayout;
  list->addWidget(表格备份, 1);
  list->addWidget(标签备份提示);
  listAndButtons->addLayout(list, 1);
  listAndButtons->addLayout(side);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(标签备份说明);
  layout->addLayout(listAndButtons, 1);

  ShowBackups();
}

void BackupDialog::RethrowFailure() const {
  if (failure_) std::rethrow_exception(failure_);
}

void BackupDialog::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const values::FatalError&) {
    failure_ = std::current_exception();
    reject();
  }
}

void BackupDialog::ShowBackups() {
  backups_ = book_.Backups();
  表格备份->clearContents();
  表格备份->setRowCount(int(backups_.size()));
  bool anyUnreadable = false;
  for (size_t i = 0; i < backups_.size(); ++i) {
    const records::BackupInfo& backup = backups_[i];
    auto* when = new QTableWidgetItem(MomentText(backup.madeAt));
    auto* count = new QTableWidgetItem(backup.entryCount ? QString::number(*backup.entryCount)
                                                         : QStringLiteral("—"));
    count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!backup.entryCount) {
      anyUnreadable = true;
      count->setToolTip(QStringLiteral("无法用当前密码打开"));
      count->setData(Qt::AccessibleTextRole, QStringLiteral("无法用当前密码打开"));
    }
    表格备份->setItem(int(i), 0, when);
    表格备份->setItem(int(i), 1, count);
  }
  标签备份提示->setVisible(anyUnreadable);
  表格备份->clearSelection();
  按钮恢复所选备份->setEnabled(false);
}

const records::BackupInfo* BackupDialog::Selected() const {
  const QList<QTableWidgetItem*> items = 表格备份->selectedItems();
  if (items.isEmpty()) return nullptr;
  const int row = items.front()->row();
  if (row < 0 || row >= int(backups_.size()) || !backups_[size_t(row)].entryCount) return nullptr;
  return &backups_[size_t(row)];
}

void BackupDialog::TellRestored(records::StoreResult result, const QString& what) {
  if (!result) {
    dialogs_.ShowMessage(MessageIcon::Error,
                         QStringLiteral("未能恢复：%1。\n\n当前的记录文件没有改变。")
                             .arg(ToQString(records::StoreFailureText(result.failure))));
    return;
  }
  dialogs_.ShowMessage(
      MessageIcon::Information,
      QStringLiteral("已恢复%1。原来的记录文件已保存为一个备份。\n\n").arg(what) + kReadAgain);
}

void BackupDialog::RestoreSelected() {
  const records::BackupInfo* selected = Selected();
  if (!selected) return;
  const records::BackupInfo backup = *selected;
  const QString what = QStringLiteral("%1的备份（%2条记录）")
                           .arg(MomentText(backup.madeAt))
                           .arg(backup.entryCount.value_or(0));
  if (!dialogs_.Confirm(QStringLiteral("用%1替换当前的记录文件？\n\n"
                                       "当前的记录文件会先保存为一个备份，随时可以再恢复回来。")
                            .arg(what))) {
    return;
  }
  TellRestored(book_.Restore(backup), what);
  ShowBackups();
}

void BackupDialog::CopyElsewhere() {
  const std::optional<QString> folder =
      dialogs_.ChooseFolder(QStringLiteral("备份到"), DocumentsFolder());
  if (!folder) return;
  const std::optional<values::Text> directory = GbkPath(*folder);
  if (!directory) {
    dialogs_.ShowMessage(MessageIcon::Error, kNoGbk);
    return;
  }
  values::Text path;
  if (const records::StoreResult copied = book_.CopyTo(*directory, path); !copied) {
    dialogs_.ShowMessage(
        MessageIcon::Error,
        QStringLiteral("未能备份：%1。").arg(ToQString(records::StoreFailureText(copied.failure))));
    return;
  }
  dialogs_.ShowMessage(MessageIcon::Information,
                       QStringLiteral("已把记录文件复制到：\n%1\n\n副本与记录文件用同一密码保护。")
                           .arg(ToQString(path)));
}

void BackupDialog::RestoreFromFile() {
  const std::optional<QString> chosen =
      dialogs_.ChooseOpenFile(QStringLiteral("从文件恢复"), DocumentsFolder(),
                              {QStringLiteral("记录文件 (*.edb)"), QStringLiteral("所有文件 (*)")});
  if (!chosen) return;
  const std::optional<values::Text> path = GbkPath(*chosen);
  if (!path) {
    dialogs_.ShowMessage(MessageIcon::Error, kNoGbk);
    return;
  }
  const QString shown = QDir::toNativeSeparators(*chosen);
  if (!dialogs_.Confirm(
          QStringLiteral("用“%1”替换当前的记录文件？\n\n"
                         "这个文件必须能用当前密码打开。当前的记录文件会先保存为一个备份，"
                         "随时可以再恢复回来。")
              .arg(shown))) {
    return;
  }
  TellRestored(book_.RestoreFromFile(*path), QStringLiteral("“%1”").arg(shown));
  ShowBackups();
}

}  // namespace app
