// 备份与恢复 as the user meets it: the automatic backups of the record file
// and of each archive, a restore that checks and asks first and can be
// undone, copies into a chosen folder and a restore from a chosen file, which
// must open with the session's password; every message names its file.
#include <gtest/gtest.h>
#include <sodium.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <cerrno>

#include "file_access.h"
#include "session_fixture.h"

namespace {

using namespace values::literals;
using testing_app::InDialog;
using testing_app::TableRows;

class BackupDialogTest : public testing_app::SessionTest {
 protected:
  // Runs 备份与恢复 with `use` on the open dialog.
  void OpenBackups(const std::function<void(QDialog&)>& use) {
    dialogs_.onDialog = [&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("备份与恢复"));
      use(dialog);
      dialog.reject();
    };
    Action("菜单备份与恢复")->trigger();
    dialogs_.onDialog = nullptr;
  }

  // Selects a row of 表格备份 and clicks 恢复所选备份.
  static void Restore(QDialog& dialog, int row) {
    auto* table = InDialog<QTableWidget>(dialog, "表格备份");
    table->selectRow(row);
    auto* button = InDialog<QPushButton>(dialog, "按钮恢复所选备份");
    EXPECT_TRUE(button->isEnabled());
    button->click();
  }
};

const QString kReadAgain = QStringLiteral("请按“读取数据库”重新统计本月的加班。");

// Each recording kept the file before it: five backups, newest first.
TEST_F(BackupDialogTest, ARestoreAsksFirstAndCanBeUndone) {
  const QStringList before = MonthTotals(3);
  EXPECT_EQ(before, (QStringList{"6", "8", "0", "2", "0"}));
  QStringList listed, afterRestore;
  bool restoreEnabledAtFirst = true;
  dialogs_.shown.clear();
  dialogs_.confirmAnswers = {false, true};
  OpenBackups([&](QDialog& dialog) {
    auto* table = InDialog<QTableWidget>(dialog, "表格备份");
    listed = TableRows(*table->model());
    restoreEnabledAtFirst = InDialog<QPushButton>(dialog, "按钮恢复所选备份")->isEnabled();
    EXPECT_FALSE(InDialog<QLabel>(dialog, "标签备份提示")->isVisibleTo(&dialog));
    Restore(dialog, 4);  // the two entries of unknown year: Cancel
    Restore(dialog, 4);  // OK
    afterRestore = TableRows(*table->model());
  });
  EXPECT_FALSE(restoreEnabledAtFirst);
  EXPECT_EQ(listed, (QStringList{"2026年3月5日 18:00:00|6", "2026年3月2日 09:15:00|5",
                                 "2025年12月30日 20:05:00|4", "2025年3月10日 20:00:00|3",
                                 "2024年5月1日 19:00:00|2"}));
  const QString question =
      "confirm 用2024年5月1日 19:00:00的备份（2条记录）替换“加班.edb”？\n\n"
      "现在的“加班.edb”会先保存为一个备份，随时可以再恢复回来。";
  EXPECT_EQ(dialogs_.shown,
            (QStringList{"dialog 对话框备份与恢复", question, question,
                         "info 已用2024年5月1日 19:00:00的备份（2条记录）恢复“加班.edb”。"
                         "原来的“加班.edb”已保存为一个备份。\n\n" +
                             kReadAgain}));
  // The file it replaced is the newest backup now.
  ASSERT_EQ(afterRestore.size(), 6);
  EXPECT_EQ(afterRestore.front(), QStringLiteral("2026年3月20日 10:00:00|7"));
  EXPECT_EQ(MonthTotals(3), (QStringList{"0", "0", "0", "0", "0"}));
  EXPECT_EQ(MonthTotals(1), (QStringList{"4", "0", "0", "0", "0"}));

  // Restoring that one undoes the restore.
  now_ = values::MakeDateTime(2026, 3, 20, 10, 5, 0);
  dialogs_.confirmAnswers = {true};
  OpenBackups([&](QDialog& dialog) { Restore(dialog, 0); });
  EXPECT_EQ(MonthTotals(3), before);
  EXPECT_EQ(MonthTotals(5), (QStringList{"0", "0", "5", "0", "0"}));
}

// A copy goes into the chosen folder, protected as the file is; a restore
// from it brings it back, while a file of another password is refused,
// named, before any question, and changes nothing.
TEST_F(BackupDialogTest, ACopyElsewhereAndARestoreFromAChosenFile) {
  const QString copies = directory_.file("副本");
  ASSERT_TRUE(QDir().mkdir(copies));
  const QString copy = copies + "/加班-备份-20260320-100000.edb";
  const QString other = directory_.file("别人的.edb");
  {
    records::OvertimeStore store(testing_app::kCheapKeys);
    const records::Text name = values::Utf8ToGbk(directory_.file("别人的").toStdString());
    ASSERT_TRUE(store.CreateStore(name, records::OvertimeSchema()));
    ASSERT_TRUE(store.OpenStore(name));
    ASSERT_TRUE(store.SetStorePassword("other"));
    store.CloseStore();
  }
  dialogs_.folderAnswers = {copies};
  OpenBackups([&](QDialog& dialog) { InDialog<QPushButton>(dialog, "按钮备份到")->click(); });
  EXPECT_EQ(dialogs_.shown.mid(1), (QStringList{"folder 备份到 " + Documents(),
                                                "info 已把记录文件复制到：\n" + copy +
                                                    "\n\n副本与记录文件用同一密码保护。"}));
  ASSERT_TRUE(QFile::exists(copy));

  // A new entry, then back to the copy.
  Record(2026, 3, 12, "5");
  EXPECT_EQ(MonthTotals(3), (QStringList{"11", "8", "0", "2", "0"}));
  dialogs_.shown.clear();
  dialogs_.openAnswers = {copy, other, std::nullopt};
  dialogs_.confirmAnswers = {true};
  OpenBackups([&](QDialog& dialog) {
    auto* fromFile = InDialog<QPushButton>(dialog, "按钮从文件恢复");
    fromFile->click();
    fromFile->click();
    fromFile->click();  // Cancel in the chooser
  });
  const QString open = "open 从文件恢复 " + Documents() + " 记录文件 (*.edb);;所有文件 (*)";
  EXPECT_EQ(dialogs_.shown,
            (QStringList{"dialog 对话框备份与恢复", open,
                         "confirm 用“" + copy +
                             "”（7条记录）替换“加班.edb”？\n\n"
                             "现在的“加班.edb”会先保存为一个备份，随时可以再恢复回来。",
                         "info 已用“" + copy +
                             "”（7条记录）恢复“加班.edb”。原来的“加班.edb”已保存为一个备份。\n\n" +
                             kReadAgain,
                         open, "error “" + other + "”无法用当前密码打开，不能用来恢复。", open}));
  EXPECT_EQ(MonthTotals(3), (QStringList{"6", "8", "0", "2", "0"}));
}

// A backup that does not open with the session's password shows "—", is
// explained under the list, and cannot be restored.
TEST_F(BackupDialogTest, ABackupOfAnotherPasswordCannotBeRestored) {
  QFile foreign(directory_.file("加班备份/加班-20260101-000000-001.edb"));
  ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
  foreign.write("not a record file of this password");
  foreign.close();
  QStringList listed;
  bool enabled = true;
  bool noteShown = false;
  OpenBackups([&](QDialog& dialog) {
    auto* table = InDialog<QTableWidget>(dialog, "表格备份");
    listed = TableRows(*table->model());
    noteShown = InDialog<QLabel>(dialog, "标签备份提示")->isVisibleTo(&dialog);
    table->selectRow(2);
    enabled = InDialog<QPushButton>(dialog, "按钮恢复所选备份")->isEnabled();
  });
  ASSERT_EQ(listed.size(), 6);
  EXPECT_EQ(listed[2], QStringLiteral("2026年1月1日 00:00:00|—"));
  EXPECT_TRUE(noteShown);
  EXPECT_FALSE(enabled);
}

// A record file of the password `password` in `folder`, set up anew: a salt
// of its own.
void MakeRecordFile(const QString& folder, const char* password) {
  records::OvertimeStore store(testing_app::kCheapKeys);
  const records::Text name = values::Utf8ToGbk((folder + "/加班").toStdString());
  ASSERT_TRUE(store.CreateStore(name, records::OvertimeSchema()));
  ASSERT_TRUE(store.OpenStore(name));
  ASSERT_TRUE(store.SetStorePassword(password));
  store.CloseStore();
}

// The archives of earlier years are safeguarded as the record file is: the
// dialog lists each file's backups and restores an archive's into the
// archive; 备份到… copies every file; 从文件恢复… with an archive's copy
// restores that archive. Each message names the file.
TEST_F(BackupDialogTest, ArchivesAreListedRestoredAndCopied) {
  dialogs_.confirmAnswers = {true};
  Action("菜单归档往年记录")->trigger();
  now_ = values::MakeDateTime(2026, 3, 20, 10, 1, 0);
  Record(2025, 7, 1, "4");
  now_ = values::MakeDateTime(2026, 3, 20, 10, 2, 0);
  dialogs_.confirmAnswers = {true};
  Action("菜单归档往年记录")->trigger();  // 加班-2025.edb changes: its version is kept
  ASSERT_TRUE(QFile::exists(directory_.file("加班-2025备份/加班-2025-20260320-100200-001.edb")));

  now_ = values::MakeDateTime(2026, 3, 20, 10, 5, 0);
  const QString copies = directory_.file("副本");
  ASSERT_TRUE(QDir().mkdir(copies));
  dialogs_.shown.clear();
  dialogs_.confirmAnswers = {true, true};
  dialogs_.folderAnswers = {copies};
  QStringList files, listed, afterRestore;
  bool fileListShown = false;
  OpenBackups([&](QDialog& dialog) {
    auto* list = InDialog<QComboBox>(dialog, "下拉框备份文件");
    fileListShown = list->isVisibleTo(&dialog);
    for (int i = 0; i < list->count(); ++i) files << list->itemText(i);
    list->setCurrentIndex(2);
    auto* table = InDialog<QTableWidget>(dialog, "表格备份");
    listed = TableRows(*table->model());
    Restore(dialog, 0);
    afterRestore = TableRows(*table->model());
    InDialog<QPushButton>(dialog, "按钮备份到")->click();
  });
  EXPECT_TRUE(fileListShown);
  EXPECT_EQ(files, (QStringList{"加班.edb（记录文件）", "加班-2024.edb（2024年的归档）",
                                "加班-2025.edb（2025年的归档）"}));
  EXPECT_EQ(listed, QStringList{"2026年3月20日 10:02:00|2"});
  EXPECT_EQ(afterRestore, (QStringList{"2026年3月20日 10:05:00|3", "2026年3月20日 10:02:00|2"}));
  const QString copyOf2025 = copies + "/加班-2025-备份-20260320-100500.edb";
  EXPECT_EQ(
      dialogs_.shown,
      (QStringList{"dialog 对话框备份与恢复",
                   "confirm 用2026年3月20日 10:02:00的备份（2条记录）替换“加班-2025.edb”？\n\n"
                   "现在的“加班-2025.edb”会先保存为一个备份，随时可以再恢复回来。",
                   "info 已用2026年3月20日 10:02:00的备份（2条记录）恢复“加班-2025.edb”。"
                   "原来的“加班-2025.edb”已保存为一个备份。",
                   "folder 备份到 " + Documents(),
                   "info 已把记录文件和2个归档文件复制到：\n" + copies +
                       "/加班-备份-20260320-100500.edb\n" + copies +
                       "/加班-2024-备份-20260320-100500.edb\n" + copyOf2025 +
                       "\n\n副本与原来的文件用同一密码保护。"}));
  ASSERT_TRUE(QFile::exists(copyOf2025));

  // The copy of 2025's archive, holding its two entries, restores the archive.
  now_ = values::MakeDateTime(2026, 3, 20, 10, 6, 0);
  Record(2025, 8, 1, "1");
  dialogs_.confirmAnswers = {true};
  Action("菜单归档往年记录")->trigger();
  dialogs_.shown.clear();
  dialogs_.openAnswers = {copyOf2025};
  dialogs_.confirmAnswers = {true};
  OpenBackups([&](QDialog& dialog) { InDialog<QPushButton>(dialog, "按钮从文件恢复")->click(); });
  EXPECT_EQ(dialogs_.shown.mid(2),
            (QStringList{"confirm 用“" + copyOf2025 +
                             "”（2条记录）替换“加班-2025.edb”？\n\n"
                             "现在的“加班-2025.edb”会先保存为一个备份，随时可以再恢复回来。",
                         "info 已用“" + copyOf2025 +
                             "”（2条记录）恢复“加班-2025.edb”。"
                             "原来的“加班-2025.edb”已保存为一个备份。"}));
  records::OvertimeStore store(testing_app::kCheapKeys);
  ASSERT_TRUE(store.OpenStore("加班-2025"_gbk, "pw"));
  EXPECT_EQ(store.RecordCount(), 2);
}

// A backup of another key (a file set up anew, or one made to look like a
// backup) is listed "未检查", explained under the list, and checked only when
// picked: one that opens is offered with its count; one that does not, or
// that asks for more time and memory than the record file's own key, is
// named and refused before any question.
TEST_F(BackupDialogTest, ABackupOfAnotherKeyIsCheckedWhenPicked) {
  for (const auto& [folder, password] : {std::pair{"anew", "pw"}, std::pair{"foreign", "other"}}) {
    ASSERT_TRUE(QDir().mkdir(directory_.file(folder)));
    MakeRecordFile(directory_.file(folder), password);
  }
  const QString anew = directory_.file("加班备份/加班-20260101-000000-001.edb");
  const QString foreign = directory_.file("加班备份/加班-20260102-000000-001.edb");
  const QString costly = directory_.file("加班备份/加班-20260103-000000-001.edb");
  ASSERT_TRUE(QFile::copy(directory_.file("anew/加班.edb"), anew));
  ASSERT_TRUE(QFile::copy(directory_.file("foreign/加班.edb"), foreign));
  {
    // The record file with a salt of its own and 3 passes over 512 MiB, its
    // header's checksum made anew.
    QFile file(directory_.file("加班.edb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    auto* b = reinterpret_cast<unsigned char*>(bytes.data());
    for (int i = 0; i < 8; ++i) {
      b[16 + i] = static_cast<unsigned char>(uint64_t{3} >> (8 * i));
      b[24 + i] = static_cast<unsigned char>((uint64_t{512} << 20) >> (8 * i));
    }
    randombytes_buf(b + 32, 16);
    crypto_generichash(b + 88, 16, b, 88, nullptr, 0);
    QFile out(costly);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
  }

  dialogs_.shown.clear();
  dialogs_.confirmAnswers = {false};
  QStringList listed;
  QString note;
  bool enabled = false;
  OpenBackups([&](QDialog& dialog) {
    auto* table = InDialog<QTableWidget>(dialog, "表格备份");
    listed = TableRows(*table->model());
    note = InDialog<QLabel>(dialog, "标签备份提示")->text();
    EXPECT_FALSE(InDialog<QComboBox>(dialog, "下拉框备份文件")->isVisibleTo(&dialog));
    table->selectRow(3);
    enabled = InDialog<QPushButton>(dialog, "按钮恢复所选备份")->isEnabled();
    Restore(dialog, 2);  // too costly
    Restore(dialog, 3);  // another password
    Restore(dialog, 4);  // the same password, another salt: Cancel at the question
  });
  ASSERT_EQ(listed.size(), 8);
  EXPECT_EQ(listed.mid(2, 3),
            (QStringList{"2026年1月3日 00:00:00|未检查", "2026年1月2日 00:00:00|未检查",
                         "2026年1月1日 00:00:00|未检查"}));
  EXPECT_EQ(note, QStringLiteral("“未检查”：这个备份来自另一次设置密码的记录文件，"
                                 "恢复时才检查能否打开。"));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(dialogs_.shown,
            (QStringList{"dialog 对话框备份与恢复",
                         "error 2026年1月3日 00:00:00的备份“" + costly +
                             "”的加密设置要求比当前记录文件更多的时间和内存，不能用来恢复。",
                         "error 2026年1月2日 00:00:00的备份“" + foreign +
                             "”无法用当前密码打开，不能用来恢复。",
                         "confirm 用2026年1月1日 00:00:00的备份（0条记录）替换“加班.edb”？\n\n"
                         "现在的“加班.edb”会先保存为一个备份，随时可以再恢复回来。"}));
}

// A restore that cannot be written names the file it would have replaced.
TEST_F(BackupDialogTest, ARestoreThatCannotBeWrittenNamesTheFile) {
  dialogs_.shown.clear();
  dialogs_.confirmAnswers = {true};
  OpenBackups([&](QDialog& dialog) {
    records::InjectFault(records::InjectedFault{records::DiskOperation::Rename, EROFS});
    Restore(dialog, 0);
    records::InjectFault(std::nullopt);
  });
  ASSERT_EQ(dialogs_.shown.size(), 3);
  EXPECT_EQ(dialogs_.shown[2],
            QStringLiteral("error 未能恢复“加班.edb”：没有写入权限。\n\n“加班.edb”没有改变。"));
  EXPECT_EQ(MonthTotals(3), (QStringList{"6", "8", "0", "2", "0"}));
}

}  // namespace
