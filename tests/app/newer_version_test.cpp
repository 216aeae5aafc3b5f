// A record file that a later version of the program wrote: the gate, or the
// action that finds one in place of the file, names it and ends the program,
// leaving the file as it is.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "app/main_window.h"
#include "app/start_up.h"
#include "controls.h"
#include "fake_dialogs.h"
#include "store_format.h"
#include "temp_directory.h"
#include "values/dates.h"

namespace {

using app::MainWindow;
using testing_app::FakeDialogs;

const QString kRecordFile = QStringLiteral("加班.edb");

// The file's bytes with the major version of a later program.
QByteArray MadeLater(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  bytes[records::format::kVersionOffset] = static_cast<char>(records::format::kVersion3 + 1);
  EXPECT_TRUE(file.seek(0));
  EXPECT_EQ(file.write(bytes), bytes.size());
  return bytes;
}

QByteArray Read(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

TEST(NewerVersionTest, TheGateAndARunningWindowNameTheFileAndLeaveIt) {
  values::SetClock([] { return values::MakeDateTime(2024, 3, 7, 10, 0, 0); });
  testing_app::TemporaryWorkingDirectory directory;
  const QString path = directory.file(kRecordFile);
  const QString told = "error 记录文件来自更新的版本：" + path;
  FakeDialogs dialogs;
  int status = 0;
  {
    dialogs.passwordAnswers = {"pw", "pw", "pw"};
    MainWindow window(dialogs, app::WindowHooks{nullptr, [&](int s) { status = s; }});
    ASSERT_TRUE(app::StartUp(window, directory.text(), testing_app::kCheapKeys));
    testing_app::DateBox(window)->setDate(QDate(2024, 3, 1));
    testing_app::Box(window, "编辑框加班小时")->setText(QStringLiteral("2"));
    QTest::mouseClick(testing_app::Button(window, "按钮加班记录"), Qt::LeftButton);
    QThread::msleep(20);  // another program, after the clock tick of the last write
    const QByteArray later = MadeLater(path);
    dialogs.shown.clear();
    QTest::mouseClick(testing_app::Button(window, "按钮读取数据库"), Qt::LeftButton);
    EXPECT_EQ(dialogs.shown, QStringList{told});
    EXPECT_EQ(status, -1);
    EXPECT_EQ(Read(path), later);
  }
  dialogs.shown.clear();
  dialogs.passwordAnswers = {"pw"};
  MainWindow window(dialogs);
  EXPECT_FALSE(app::StartUp(window, directory.text(), testing_app::kCheapKeys));
  EXPECT_EQ(dialogs.shown, (QStringList{"prompt 请输入密码", told}));
  EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files), QStringList{kRecordFile});
  values::SetClock(nullptr);
}

}  // namespace
