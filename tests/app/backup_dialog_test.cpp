// 备份与恢复 as the user meets it: the list of automatic backups, a restore
// that asks first and can be undone, a copy into a chosen folder and a
// restore from a chosen file, which must open with the session's password.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "session_fixture.h"

namespace {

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
      "confirm 用2024年5月1日 19:00:00的备份（2条记录）替换当前的记录文件？\n\n"
      "当前的记录文件会先保存为一个备份，随时可以再恢复回来。";
  EXPECT_EQ(dialogs_.shown, (QStringList{"dialog 对话框备份与恢复", question, question,
                                         "info 已恢复2024年5月1日 19:00:00的备份（2条记录）。"
                                         "原来的记录文件已保存为一个备份。\n\n" +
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
// from it brings it back, while a file of another password is refused and
// changes nothing.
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
  dialogs_.confirmAnswers = {true, true};
  OpenBackups([&](QDialog& dialog) {
    auto* fromFile = InDialog<QPushButton>(dialog, "按钮从文件恢复");
    fromFile->click();
    fromFile->click();
    fromFile->click();  // Cancel in the chooser
  });
  const QString open = "open 从文件恢复 " + Documents() + " 记录文件 (*.edb);;所有文件 (*)";
  const auto confirm = [](const QString& path) {
    return "confirm 用“" + path +
           "”替换当前的记录文件？\n\n这个文件必须能用当前密码打开。"
           "当前的记录文件会先保存为一个备份，随时可以再恢复回来。";
  };
  EXPECT_EQ(
      dialogs_.shown,
      (QStringList{"dialog 对话框备份与恢复", open, confirm(copy),
                   "info 已恢复“" + copy + "”。原来的记录文件已保存为一个备份。\n\n" + kReadAgain,
                   open, confirm(other),
                   "error 未能恢复：文件无法用当前密码打开。\n\n当前的记录文件没有改变。", open}));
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

}  // namespace
