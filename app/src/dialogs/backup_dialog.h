// 备份与恢复: the automatic backups of the record file and of each archive of
// earlier years (下拉框备份文件 picks the file; 表格备份: 时间, 记录条数,
// newest first), 恢复所选备份, 备份到… (copies of the protected record file
// and of every archive into a chosen folder) and 从文件恢复… (a record file
// that opens with the session's password; a copy of an archive restores that
// archive). Every message names the file it is about. A file is checked to
// open with the password before the question whether to restore it; the
// file it replaces becomes a backup, so that restoring that one undoes it.
// A backup of another key is listed "未检查" and checked when it is picked.
#pragma once

#include <QDialog>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "app/dialogs.h"
#include "records/record_book.h"

class QComboBox;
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
  void ShowFiles();
  void ShowBackups();
  void RestoreSelected();
  void CopyElsewhere();
  void RestoreFromFile();
  // Runs an action of the record book; a fatal error closes the dialog.
  void Guarded(const std::function<void()>& action);
  // Whether a file opens with the password: its entries, or nothing after
  // telling why it cannot be restored from.
  std::optional<int32_t> CheckedEntries(const values::Text& path, const QString& shown);
  // Asks, restores `into` from `path` and tells the result; `what` names the
  // source for the user.
  void AskAndRestore(records::BookFile into, const values::Text& path, const QString& what,
                     const std::function<records::StoreResult()>& restore);
  records::BookFile ShownFile() const;
  const records::BackupInfo* Selected() const;

  records::RecordBook& book_;
  Dialogs& dialogs_;
  std::vector<records::BookFile> files_;
  std::vector<records::BackupInfo> backups_;
  std::exception_ptr failure_;
  QLabel* 标签备份文件 = nullptr;
  QComboBox* 下拉框备份文件 = nullptr;
  QTableWidget* 表格备份 = nullptr;
  QLabel* 标签备份提示 = nullptr;
  QPushButton* 按钮恢复所选备份 = nullptr;
};

}  // namespace app
