// 备份与恢复: the automatic backups of the record file (表格备份: 时间,
// 记录条数, newest first), 恢复所选备份, 备份到… (a copy of the protected file
// into a chosen folder) and 从文件恢复… (a record file that opens with the
// session's password). A restore asks first, and the file it replaces
// becomes a backup, so that restoring that one undoes it.
#pragma once

#include <QDialog>
#include <exception>
#include <functional>
#include <vector>

#include "app/dialogs.h"
#include "records/record_book.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace app {

class BackupDialog : public QDialog {
 public:
  BackupDialog(records::RecordBook& book, Dialogs& dialogs, QWidget* parent = nullptr);

  // A fatal error of the record book in one of the dialog's actions closes
  // the dialog; this throws it again, for the window to handle.
  void RethrowFailure() const;

 private:
  void ShowBackups();
  void RestoreSelected();
  void CopyElsewhere();
  void RestoreFromFile();
  // Runs an action of the record book; a fatal error closes the dialog.
  void Guarded(const std::function<void()>& action);
  // The message after a restore: its result, or why it failed.
  void TellRestored(records::StoreResult result, const QString& what);
  const records::BackupInfo* Selected() const;

  records::RecordBook& book_;
  Dialogs& dialogs_;
  std::vector<records::BackupInfo> backups_;
  std::exception_ptr failure_;
  QTableWidget* 表格备份 = nullptr;
  QLabel* 标签备份提示 = nullptr;
  QPushButton* 按钮恢复所选备份 = nullptr;
};

}  // namespace app
