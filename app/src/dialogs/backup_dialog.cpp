#include "dialogs/backup_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/dialog_support.h"
#include "qt_text.h"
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

// "加班.edb", "加班-2025.edb".
QString NameOf(records::BookFile file) {
  return ToQString(records::FileNameOf(file));
}

// The list's entry of a file: its name and what it holds.
QString ChoiceOf(records::BookFile file) {
  return file.archiveYear
             ? QStringLiteral("%1（%2年的归档）").arg(NameOf(file)).arg(*file.archiveYear)
             : QStringLiteral("%1（记录文件）").arg(NameOf(file));
}

QString Shown(const values::Text& path) {
  return QDir::toNativeSeparators(ToQString(path));
}

// Why a file does not serve to restore from.
QString WhyNot(records::OpenOutcome outcome) {
  switch (outcome) {
    case records::OpenOutcome::Missing:
      return QStringLiteral("不存在");
    case records::OpenOutcome::NotRecordFile:
      return QStringLiteral("不是记录文件");
    case records::OpenOutcome::Damaged:
      return QStringLiteral("已损坏");
    case records::OpenOutcome::Refused:
      return QStringLiteral("无法打开");
    case records::OpenOutcome::KeyNotKnown:
      return QStringLiteral("的加密设置要求比当前记录文件更多的时间和内存");
    case records::OpenOutcome::NewerVersion:
      return QStringLiteral("来自更新的版本");
    case records::OpenOutcome::Opened:
    case records::OpenOutcome::WrongPassword:
      break;
  }
  return QStringLiteral("无法用当前密码打开");
}

const QString kReadAgain = QStringLiteral("请按“读取数据库”重新统计本月的加班。");
const QString kUnchecked = QStringLiteral("未检查");

QString NoGbk(const QString& path) {
  return QStringLiteral("“%1”中有无法处理的字符，请换一个文件夹或文件名。")
      .arg(QDir::toNativeSeparators(path));
}

}  // namespace

BackupDialog::BackupDialog(records::RecordBook& book, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), book_(book), dialogs_(dialogs) {
  SetUpDialog(*this, QStringLiteral("对话框备份与恢复"), QStringLiteral("备份与恢复"));

  auto* 标签备份说明 = new QLabel(this);
  标签备份说明->setObjectName(QStringLiteral("标签备份说明"));
  SetLines(
      *标签备份说明,
      {QStringLiteral("记录文件和归档文件每次改动之前，程序都会自动备份（每个文件保留最近10个）。"),
       QStringLiteral("恢复之前，当前的文件会先成为一个备份，所以恢复随时可以撤销。")});

  下拉框备份文件 = new QComboBox(this);
  下拉框备份文件->setObjectName(QStringLiteral("下拉框备份文件"));
  标签备份文件 = CaptionFor(QStringLiteral("文件(&F)："), 下拉框备份文件, this);
  标签备份文件->setObjectName(QStringLiteral("标签备份文件"));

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

  标签备份提示 = new QLabel(this);
  标签备份提示->setObjectName(QStringLiteral("标签备份提示"));
  标签备份提示->setWordWrap(true);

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
  connect(下拉框备份文件, &QComboBox::currentIndexChanged, this,
          [this] { Guarded([this] { ShowBackups(); }); });

  auto* side = new QVBoxLayout;
  side->addWidget(按钮恢复所选备份);
  side->addSpacing(12);
  side->addWidget(按钮备份到);
  side->addWidget(按钮从文件恢复);
  side->addStretch(1);
  side->addWidget(按钮关闭);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(标签备份文件);
  fileRow->addWidget(下拉框备份文件, 1);

  auto* listAndButtons = new QHBoxLayout;
  auto* list = new QVBoxLayout;
  list->addWidget(表格备份, 1);
  list->addWidget(标签备份提示);
  listAndButtons->addLayout(list, 1);
  listAndButtons->addLayout(side);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(标签备份说明);
  layout->addLayout(fileRow);
  layout->addLayout(listAndButtons, 1);

  ShowFiles();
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

void BackupDialog::ShowFiles() {
  const records::BookFile shown = ShownFile();
  files_ = book_.Files();
  {
    const QSignalBlocker quiet(下拉框备份文件);
    下拉框备份文件->clear();
    for (const records::BookFile& file : files_) 下拉框备份文件->addItem(ChoiceOf(file));
    const auto at = std::find(files_.begin(), files_.end(), shown);
    下拉框备份文件->setCurrentIndex(at == files_.end() ? 0 : int(at - files_.begin()));
  }
  // Without archives the record file is the only one.
  标签备份文件->setVisible(files_.size() > 1);
  下拉框备份文件->setVisible(files_.size() > 1);
  ShowBackups();
}

records::BookFile BackupDialog::ShownFile() const {
  const int index = 下拉框备份文件->currentIndex();
  return index >= 0 && index < int(files_.size()) ? files_[size_t(index)] : records::BookFile{};
}

void BackupDialog::ShowBackups() {
  backups_ = book_.Backups(ShownFile());
  表格备份->clearContents();
  表格备份->setRowCount(int(backups_.size()));
  bool anyUnreadable = false;
  bool anyUnchecked = false;
  for (size_t i = 0; i < backups_.size(); ++i) {
    const records::BackupInfo& backup = backups_[i];
    auto* when = new QTableWidgetItem(MomentText(backup.madeAt));
    auto* count = new QTableWidgetItem(backup.entryCount  ? QString::number(*backup.entryCount)
                                       : backup.unchecked ? kUnchecked
                                                          : QStringLiteral("—"));
    count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (backup.unchecked) {
      anyUnchecked = true;
      count->setToolTip(QStringLiteral("未检查能否用当前密码打开"));
      count->setData(Qt::AccessibleTextRole, QStringLiteral("未检查能否用当前密码打开"));
    } else if (!backup.entryCount) {
      anyUnreadable = true;
      count->setToolTip(QStringLiteral("无法用当前密码打开"));
      count->setData(Qt::AccessibleTextRole, QStringLiteral("无法用当前密码打开"));
    }
    表格备份->setItem(int(i), 0, when);
    表格备份->setItem(int(i), 1, count);
  }
  QStringList notes;
  if (anyUnreadable) notes << QStringLiteral("“—”：这个备份无法用当前密码打开，不能恢复。");
  if (anyUnchecked) {
    notes << QStringLiteral(
        "“未检查”：这个备份来自另一次设置密码的记录文件，"
        "恢复时才检查能否打开。");
  }
  标签备份提示->setText(notes.join(QLatin1Char('\n')));
  标签备份提示->setVisible(!notes.isEmpty());
  表格备份->clearSelection();
  按钮恢复所选备份->setEnabled(false);
}

const records::BackupInfo* BackupDialog::Selected() const {
  const QList<QTableWidgetItem*> items = 表格备份->selectedItems();
  if (items.isEmpty()) return nullptr;
  const int row = items.front()->row();
  if (row < 0 || row >= int(backups_.size())) return nullptr;
  const records::BackupInfo& backup = backups_[size_t(row)];
  return backup.entryCount || backup.unchecked ? &backup : nullptr;
}

std::optional<int32_t> BackupDialog::CheckedEntries(const values::Text& path,
                                                    const QString& shown) {
  records::FileCheck check;
  {
    // A file of another key is derived for here, which takes a moment.
    const WaitCursor wait;
    check = book_.Check(path);
  }
  if (!check) {
    dialogs_.ShowMessage(MessageIcon::Error,
                         QStringLiteral("%1%2，不能用来恢复。").arg(shown, WhyNot(check.outcome)));
    return std::nullopt;
  }
  return check.entryCount;
}

void BackupDialog::AskAndRestore(records::BookFile into, const values::Text& path,
                                 const QString& what,
                                 const std::function<records::StoreResult()>& restore) {
  const QString target = NameOf(into);
  if (!dialogs_.Confirm(QStringLiteral("用%1替换“%2”？\n\n"
                                       "现在的“%2”会先保存为一个备份，随时可以再恢复回来。")
                            .arg(what, target))) {
    return;
  }
  const records::StoreResult result = restore();
  if (!result) {
    // The source no longer opening is the source's fault; anything else
    // happened to the file being replaced.
    const QString why = result.failure == records::StoreFailure::DoesNotOpen
                            ? QStringLiteral("“%1”无法用当前密码打开").arg(Shown(path))
                            : ToQString(records::StoreFailureText(result.failure));
    dialogs_.ShowMessage(MessageIcon::Error,
                         QStringLiteral("未能恢复“%1”：%2。\n\n“%1”没有改变。").arg(target, why));
  } else {
    dialogs_.ShowMessage(
        MessageIcon::Information,
        QStringLiteral("已用%1恢复“%2”。原来的“%2”已保存为一个备份。").arg(what, target) +
            (into.archiveYear ? QString() : QStringLiteral("\n\n") + kReadAgain));
  }
  ShowFiles();
}

void BackupDialog::RestoreSelected() {
  const records::BackupInfo* selected = Selected();
  if (!selected) return;
  const records::BackupInfo backup = *selected;
  std::optional<int32_t> count = backup.entryCount;
  if (!count) {
    count = CheckedEntries(
        backup.path,
        QStringLiteral("%1的备份“%2”").arg(MomentText(backup.madeAt), Shown(backup.path)));
    if (!count) return;
  }
  const QString what =
      QStringLiteral("%1的备份（%2条记录）").arg(MomentText(backup.madeAt)).arg(*count);
  AskAndRestore(backup.of, backup.path, what, [this, &backup] { return book_.Restore(backup); });
}

void BackupDialog::CopyElsewhere() {
  const std::optional<QString> folder =
      dialogs_.ChooseFolder(QStringLiteral("备份到"), DocumentsFolder());
  if (!folder) return;
  const std::optional<values::Text> directory = GbkPath(*folder);
  if (!directory) {
    dialogs_.ShowMessage(MessageIcon::Error, NoGbk(*folder));
    return;
  }
  records::RecordBook::CopyResult copied;
  {
    const WaitCursor wait;
    copied = book_.CopyTo(*directory);
  }
  QStringList copies;
  for (const values::Text& path : copied.copies) copies << Shown(path);
  if (!copied) {
    const QString why = copied.failure == records::StoreFailure::DoesNotOpen
                            ? QStringLiteral("它无法用当前密码打开")
                            : ToQString(records::StoreFailureText(copied.failure));
    QString text = QStringLiteral("未能把“%1”复制到“%2”：%3。")
                       .arg(NameOf(copied.failed), QDir::toNativeSeparators(*folder), why);
    if (!copies.isEmpty()) text += QStringLiteral("\n\n已复制：\n") + copies.join('\n');
    dialogs_.ShowMessage(MessageIcon::Error, text);
    return;
  }
  if (copies.size() == 1) {
    dialogs_.ShowMessage(
        MessageIcon::Information,
        QStringLiteral("已把记录文件复制到：\n%1\n\n副本与记录文件用同一密码保护。")
            .arg(copies.front()));
    return;
  }
  dialogs_.ShowMessage(MessageIcon::Information,
                       QStringLiteral("已把记录文件和%1个归档文件复制到：\n%2\n\n"
                                      "副本与原来的文件用同一密码保护。")
                           .arg(copies.size() - 1)
                           .arg(copies.join('\n')));
}

void BackupDialog::RestoreFromFile() {
  const std::optional<QString> chosen =
      dialogs_.ChooseOpenFile(QStringLiteral("从文件恢复"), DocumentsFolder(),
                              {QStringLiteral("记录文件 (*.edb)"), QStringLiteral("所有文件 (*)")});
  if (!chosen) return;
  const std::optional<values::Text> path = GbkPath(*chosen);
  if (!path) {
    dialogs_.ShowMessage(MessageIcon::Error, NoGbk(*chosen));
    return;
  }
  const QString shown = QStringLiteral("“%1”").arg(QDir::toNativeSeparators(*chosen));
  const std::optional<int32_t> count = CheckedEntries(*path, shown);
  if (!count) return;
  // A copy of an archive restores that archive.
  const std::optional<values::Text> name = GbkPath(QFileInfo(*chosen).fileName());
  const records::BookFile into = records::FileOfCopyName(name.value_or(values::Text()));
  AskAndRestore(into, *path, QStringLiteral("%1（%2条记录）").arg(shown).arg(*count),
                [this, &path, into] { return book_.RestoreFromFile(*path, into); });
}

}  // namespace app
