// The record file as the user meets it: the first start, the password gate,
// recording, deleting and the month totals, from the click to the labels.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>

#include <cerrno>

#include "app/main_window.h"
#include "app/program.h"
#include "app/start_up.h"
#include "controls.h"
#include "fake_dialogs.h"
#include "file_access.h"
#include "temp_directory.h"
#include "values/dates.h"

namespace {

using app::MainWindow;
using testing_app::FakeDialogs;
using Answers = std::deque<std::optional<QString>>;

const QString kRecordFile = QStringLiteral("加班.edb");

class RecordsFlowTest : public testing::Test {
 protected:
  void SetUp() override {
    values::SetClock([] { return values::MakeDateTime(2024, 3, 7, 10, 0, 0); });
  }
  void TearDown() override {
    records::InjectFault(std::nullopt);
    values::SetClock(nullptr);
  }

  // A new window started up with these password answers.
  bool Start(Answers answers) {
    dialogs_ = std::make_unique<FakeDialogs>();
    dialogs_->passwordAnswers = std::move(answers);
    window_ = std::make_unique<MainWindow>(
        *dialogs_, app::WindowHooks{nullptr, [this](int status) { endStatus_ = status; }});
    return app::StartUp(*window_, directory_.text(), testing_app::kCheapKeys);
  }

  // A window past the gate on a new file with password "pw".
  void StartReady() {
    ASSERT_TRUE(Start({"pw", "pw", "pw"}));
    dialogs_->shown.clear();
  }

  bool FileThere() const { return QFile::exists(directory_.file(kRecordFile)); }

  void Pick(int year, int month, int day) {
    testing_app::DateBox(*window_)->setDate(QDate(year, month, day));
  }

  void Record(int year, int month, int day, const char* hours, QRadioButton* category = nullptr) {
    Pick(year, month, day);
    testing_app::Box(*window_, "编辑框加班小时")->setText(QString::fromUtf8(hours));
    QTest::mouseClick(category ? category : testing_app::Radio(*window_, "单选框G1"),
                      Qt::LeftButton);
    QTest::mouseClick(testing_app::Button(*window_, "按钮加班记录"), Qt::LeftButton);
  }

  QStringList HourBoxes() const {
    return {testing_app::Box(*window_, "编辑框G1加班小时")->text(),
            testing_app::Box(*window_, "编辑框G2加班小时")->text(),
            testing_app::Box(*window_, "编辑框G3加班小时")->text(),
            testing_app::Box(*window_, "编辑框事假旷工时数")->text(),
            testing_app::Box(*window_, "编辑框病假时数")->text()};
  }
  QString CountedLabel() const {
    return testing_app::Label(*window_, "标签当前统计到的加班日期")->text();
  }

  testing_app::TemporaryWorkingDirectory directory_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<MainWindow> window_;
  // The exit status of a fatal error, which ends the test's window instead
  // of the process.
  int endStatus_ = 0;
};

TEST_F(RecordsFlowTest, FirstStartSetsThePasswordAndOnlyItPassesTheGate) {
  ASSERT_TRUE(Start({"密码pw", "密码pw", "wrong", "密码PW", "", "密码pw"}));
  EXPECT_EQ(dialogs_->shown,
            (QStringList{"prompt 请设置密码", "prompt 确认密码", "prompt 请输入密码",
                         "prompt 请输入密码", "prompt 请输入密码", "prompt 请输入密码"}));
  EXPECT_TRUE(FileThere());

  // A later start only asks for the password; Cancel ends the program, also
  // after wrong attempts.
  EXPECT_FALSE(Start({"x", "y", std::nullopt}));
  EXPECT_EQ(dialogs_->shown,
            (QStringList{"prompt 请输入密码", "prompt 请输入密码", "prompt 请输入密码"}));
  EXPECT_TRUE(Start({"密码pw"}));
}

TEST_F(RecordsFlowTest, EmptyOrCancelledFirstEntriesLeaveTheFileOpenToAnEmptyEntryOnly) {
  for (const Answers& first : {Answers{"", ""}, Answers{std::nullopt, std::nullopt}}) {
    QFile::remove(directory_.file(kRecordFile));
    Answers answers = first;
    answers.insert(answers.end(), {"typed", ""});
    ASSERT_TRUE(Start(answers));
    EXPECT_EQ(dialogs_->shown.count("prompt 请输入密码"), 2);
    EXPECT_TRUE(Start({"anything", ""}));
    EXPECT_EQ(dialogs_->shown.size(), 2);
  }
}

TEST_F(RecordsFlowTest, DifferentFirstEntriesEndTheProgramAndLeaveNoFile) {
  const Answers mismatches[] = {{"pw", "PW"}, {"pw", std::nullopt}, {std::nullopt, "pw"}};
  for (const Answers& answers : mismatches) {
    EXPECT_FALSE(Start(answers));
    EXPECT_EQ(dialogs_->shown.back(), QStringLiteral("error 两次密码输入不一致！"));
    EXPECT_FALSE(dialogs_->shown.contains("prompt 请输入密码"));
    EXPECT_FALSE(FileThere());
  }
  // So the next start asks to set the password again.
  ASSERT_TRUE(Start({"pw", "pw", "pw"}));
  EXPECT_EQ(dialogs_->shown.front(), QStringLiteral("prompt 请设置密码"));
}

TEST_F(RecordsFlowTest, AFileThatCannotBeCreatedIsReportedWithItsPath) {
  // The working directory disappears under the program: nothing can be made
  // there, even by root.
  const QString gone = directory_.file(QStringLiteral("gone"));
  ASSERT_TRUE(QDir().mkdir(gone));
  ASSERT_TRUE(QDir::setCurrent(gone));
  ASSERT_TRUE(QDir().rmdir(gone));
  dialogs_ = std::make_unique<FakeDialogs>();
  dialogs_->passwordAnswers = {"pw", "pw", "pw"};
  window_ = std::make_unique<MainWindow>(
      *dialogs_, app::WindowHooks{nullptr, [this](int status) { endStatus_ = status; }});
  EXPECT_FALSE(
      app::StartUp(*window_, values::Utf8ToGbk(gone.toStdString()), testing_app::kCheapKeys));
  EXPECT_EQ(dialogs_->shown, QStringList{"error 无法创建记录文件：" + gone + "/" + kRecordFile});
}

// The prompts stand over the shown window, so a click on it that comes
// while the record file is still being opened after the last prompt is
// waiting in the window's queue, and counts.
TEST_F(RecordsFlowTest, TheFirstClickAfterTheGateCounts) {
  ASSERT_TRUE(Start({"pw", "pw", "pw"}));
  dialogs_ = std::make_unique<FakeDialogs>();
  dialogs_->passwordAnswers = {"wrong", "pw"};
  window_ = std::make_unique<MainWindow>(*dialogs_);
  QPushButton* read = testing_app::Button(*window_, "按钮读取数据库");
  int prompts = 0;
  dialogs_->onPrompt = [&](const QString&) {
    ++prompts;
    EXPECT_TRUE(window_->isVisible());
    ASSERT_NE(window_->windowHandle(), nullptr);
    if (prompts < 2) return;
    // The user clicks as soon as the last prompt is answered.
    const QPointF at = read->mapTo(window_.get(), read->rect().center());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QCoreApplication::postEvent(
          window_->windowHandle(),
          new QMouseEvent(type, at, at, window_->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier));
    }
  };
  ASSERT_TRUE(app::OpenWindow(*window_, directory_.text(), testing_app::kCheapKeys));
  EXPECT_EQ(prompts, 2);
  EXPECT_TRUE(CountedLabel().isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(CountedLabel(), QStringLiteral("当前加班统计到："));
}

TEST_F(RecordsFlowTest, RecordingAppendsTheDayAndShowsItsKey) {
  StartReady();
  Record(2024, 3, 7, "2");
  EXPECT_EQ(CountedLabel(), QStringLiteral("当前加班统计到：3月7日"));
  EXPECT_TRUE(dialogs_->shown.isEmpty());

  // The same day of any year counts as recorded.
  Record(2025, 3, 7, "3");
  EXPECT_EQ(dialogs_->shown, QStringList{"info 今天已经记录过了。"});
  EXPECT_EQ(testing_app::Box(*window_, "编辑框加班小时")->text(), QStringLiteral("3"));

  // The label shows the last appended key, whatever its date.
  Record(2024, 12, 25, "10", testing_app::Radio(*window_, "单选框G3"));
  Record(2024, 1, 3, "1", testing_app::Radio(*window_, "单选框病假"));
  EXPECT_EQ(CountedLabel(), QStringLiteral("当前加班统计到：1月3日"));
  // The hour boxes change only when the totals are read.
  EXPECT_EQ(HourBoxes(), (QStringList{"0", "0", "0", "0", "0"}));
}

TEST_F(RecordsFlowTest, HoursOutsideOneToTenAreRefusedAndTheBoxEmptied) {
  StartReady();
  int day = 1;
  for (const char* hours : {"0", "11", "abc", "", "-1", "2147483648"}) {
    SCOPED_TRACE(hours);
    dialogs_->shown.clear();
    Record(2024, 5, day++, hours);
    EXPECT_EQ(dialogs_->shown, QStringList{"error 请输入1-10之间的整数！"});
    EXPECT_EQ(testing_app::Box(*window_, "编辑框加班小时")->text(), QString());
  }
  dialogs_->shown.clear();
  Record(2024, 5, 20, "1");
  Record(2024, 5, 21, "10");
  Record(2024, 5, 22, "2.5");  // read as 2
  EXPECT_TRUE(dialogs_->shown.isEmpty());
  QTest::mouseClick(testing_app::Button(*window_, "按钮读取数据库"), Qt::LeftButton);
  EXPECT_EQ(HourBoxes(), (QStringList{"13", "0", "0", "0", "0"}));
}

TEST_F(RecordsFlowTest, MonthTotalsSumEachCategoryOverThatMonthOfEveryYear) {
  StartReady();
  Record(2024, 3, 1, "2");
  Record(2024, 3, 2, "3");
  Record(2024, 3, 5, "4", testing_app::Radio(*window_, "单选框事假"));
  Record(2024, 11, 3, "8", testing_app::Radio(*window_, "单选框G2"));
  Record(2024, 1, 3, "1", testing_app::Radio(*window_, "单选框G3"));
  Record(2023, 3, 9, "5", testing_app::Radio(*window_, "单选框病假"));

  struct Case {
    int month;
    QStringList boxes;
  };
  const Case cases[] = {
      {3, {"5", "0", "0", "4", "5"}},
      {1, {"0", "0", "1", "0", "0"}},  // 11月 does not count as 1月
      {11, {"0", "8", "0", "0", "0"}},
      {6, {"0", "0", "0", "0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    testing_app::Box(*window_, "编辑框G1加班小时")->setText(QStringLiteral("99"));
    Pick(2024, c.month, 15);
    QTest::mouseClick(testing_app::Button(*window_, "按钮读取数据库"), Qt::LeftButton);
    EXPECT_EQ(HourBoxes(), c.boxes);
    EXPECT_EQ(CountedLabel(), QStringLiteral("当前加班统计到：3月9日"));
    // The results count the hours of the month just read.
    QTest::mouseClick(testing_app::Button(*window_, "按钮结果输出"), Qt::LeftButton);
    EXPECT_TRUE(testing_app::Label(*window_, "标签加班总小时")
                    ->text()
                    .startsWith(QString::number(c.month) + QStringLiteral("月，")));
  }

  // 刷新 reads the totals and then shows the results.
  Pick(2024, 3, 15);
  QTest::mouseClick(testing_app::Button(*window_, "按钮刷新"), Qt::LeftButton);
  EXPECT_EQ(testing_app::Label(*window_, "标签G1工资")->text(), QStringLiteral("G1工资：87.075"));
  EXPECT_EQ(testing_app::Label(*window_, "标签加班总小时")->text(),
            QStringLiteral("3月，已加班5个小时。"));
  EXPECT_FALSE(testing_app::Label(*window_, "透明标签17")->isVisible());
}

TEST_F(RecordsFlowTest, TotalsOfAnEmptyFile) {
  StartReady();
  QTest::mouseClick(testing_app::Button(*window_, "按钮读取数据库"), Qt::LeftButton);
  EXPECT_EQ(HourBoxes(), (QStringList{"0", "0", "0", "0", "0"}));
  EXPECT_EQ(CountedLabel(), QStringLiteral("当前加班统计到："));
}

TEST_F(RecordsFlowTest, DeletingAsksFirstAndRemovesTheLastEntries) {
  StartReady();
  Record(2024, 3, 1, "2");
  Record(2024, 3, 2, "3");
  Record(2024, 3, 3, "4");

  dialogs_->confirmAnswers = {false};
  QTest::mouseClick(testing_app::Button(*window_, "按钮删除"), Qt::LeftButton);
  EXPECT_EQ(dialogs_->shown.back(), QStringLiteral("confirm 确认要删除3月3日的加班记录！"));
  EXPECT_EQ(CountedLabel(), QStringLiteral("当前加班统计到：3月3日"));
  EXPECT_EQ(HourBoxes(), (QStringList{"0", "0", "0", "0", "0"}));

  dialogs_->confirmAnswers = {true, true};
  QTest::mouseClick(testing_app::Button(*window_, "按钮删除"), Qt::LeftButton);
  QTest::mouseClick(testing_app::Button(*window_, "按钮删除"), Qt::LeftButton);
  EXPECT_EQ(dialogs_->shown.back(), QStringLiteral("confirm 确认要删除3月2日的加班记录！"));
  // Each confirmed deletion ends with the totals and the results.
  EXPECT_EQ(HourBoxes(), (QStringList{"2", "0", "0", "0", "0"}));
  EXPECT_EQ(CountedLabel(), QStringLiteral("当前加班统计到：3月1日"));
  EXPECT_EQ(testing_app::Label(*window_, "标签G1工资")->text(), QStringLiteral("G1工资：34.83"));

  // A deleted day can be recorded again.
  dialogs_->shown.clear();
  Record(2024, 3, 2, "1");
  EXPECT_TRUE(dialogs_->shown.isEmpty());
}

TEST_F(RecordsFlowTest, DeletingOnAnEmptyFileStillRefreshes) {
  StartReady();
  dialogs_->confirmAnswers = {true};
  QTest::mouseClick(testing_app::Button(*window_, "按钮删除"), Qt::LeftButton);
  EXPECT_EQ(dialogs_->shown, QStringList{"confirm 确认要删除的加班记录！"});
  EXPECT_EQ(CountedLabel(), QStringLiteral("当前加班统计到："));
  EXPECT_EQ(testing_app::Label(*window_, "标签实发工资")->text(), QStringLiteral("实发工资：2045"));
}

// A change that cannot be written is told with its reason; the file, the
// boxes and the labels stay as they were.
TEST_F(RecordsFlowTest, ChangesThatCannotBeWrittenAreToldAndChangeNothing) {
  StartReady();
  Record(2024, 3, 1, "2");
  records::InjectFault(records::InjectedFault{records::DiskOperation::Write, ENOSPC});
  Record(2024, 3, 2, "3");
  EXPECT_EQ(dialogs_->shown, QStringList{"error 记录未能保存：磁盘已满"});
  EXPECT_EQ(CountedLabel(), QStringLiteral("当前加班统计到：3月1日"));

  dialogs_->shown.clear();
  dialogs_->confirmAnswers = {true};
  records::InjectFault(records::InjectedFault{records::DiskOperation::Rename, EROFS});
  QTest::mouseClick(testing_app::Button(*window_, "按钮删除"), Qt::LeftButton);
  EXPECT_EQ(dialogs_->shown, (QStringList{"confirm 确认要删除3月1日的加班记录！",
                                          "error 记录未能保存：没有写入权限"}));
  EXPECT_EQ(testing_app::Label(*window_, "标签实发工资")->text(), QString());  // no refresh after a failure

  Pick(2024, 3, 15);
  QTest::mouseClick(testing_app::Button(*window_, "按钮读取数据库"), Qt::LeftButton);
  EXPECT_EQ(HourBoxes(), (QStringList{"2", "0", "0", "0", "0"}));
}

// The gate tells a damaged file from a wrong password: it names the file and
// offers the newest backup; OK puts it in place, Cancel asks again.
TEST_F(RecordsFlowTest, ADamagedFileIsToldAtTheGateWithItsNewestBackup) {
  StartReady();
  Record(2024, 3, 1, "2");
  Record(2024, 3, 2, "3");
  Record(2024, 3, 3, "4");
  window_.reset();
  const QString path = directory_.file(kRecordFile);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  bytes[bytes.size() - 5] = static_cast<char>(bytes[bytes.size() - 5] ^ 1);
  ASSERT_TRUE(file.seek(0));
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();

  const QString offer = "confirm 记录文件已损坏：" + path +
                        "\n\n可以恢复最近的备份：2024年3月7日 10:00，2条记录。"
                        "损坏的文件将改名保留，不会删除。\n\n按“确定”恢复备份，按“取消”重新输入密码。";
  dialogs_ = std::make_unique<FakeDialogs>();
  dialogs_->passwordAnswers = {"pw", "wrong", "pw"};
  dialogs_->confirmAnswers = {false, true};
  window_ = std::make_unique<MainWindow>(*dialogs_);
  ASSERT_TRUE(app::StartUp(*window_, directory_.text(), testing_app::kCheapKeys));
  EXPECT_EQ(dialogs_->shown, (QStringList{"prompt 请输入密码", offer, "prompt 请输入密码",
                                          "prompt 请输入密码", offer}));
  EXPECT_TRUE(QFile::exists(path + ".损坏-20240307-100000"));
  Pick(2024, 3, 15);
  QTest::mouseClick(testing_app::Button(*window_, "按钮读取数据库"), Qt::LeftButton);
  EXPECT_EQ(HourBoxes(), (QStringList{"5", "0", "0", "0", "0"}));
}

TEST_F(RecordsFlowTest, ADamagedFileWithoutABackupIsToldAndThePromptComesBack) {
  QFile file(directory_.file(kRecordFile));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a record file");
  file.close();
  EXPECT_FALSE(Start({"pw"}));
  EXPECT_EQ(dialogs_->shown,
            (QStringList{"prompt 请输入密码",
                         "error 记录文件已损坏：" + directory_.file(kRecordFile) +
                             "\n\n没有可以用此密码打开的备份。",
                         "prompt 请输入密码"}));
}

TEST_F(RecordsFlowTest, AFileRemovedWhileRunningIsAFatalError) {
  StartReady();
  const int& status = endStatus_;
  const QString path = directory_.file(kRecordFile);
  ASSERT_TRUE(QFile::rename(path, path + ".away"));
  QTest::mouseClick(testing_app::Button(*window_, "按钮读取数据库"), Qt::LeftButton);
  EXPECT_EQ(status, -1);
  const QString fatal = "fatal 运行时出错!\n\n错误信息：未指定当前数据库或者指定数据库未打开";
  EXPECT_EQ(dialogs_->shown, QStringList{fatal});
  // The session's secrets are gone before the process ends: with the file
  // back, no action opens it any more.
  ASSERT_TRUE(QFile::rename(path + ".away", path));
  QTest::mouseClick(testing_app::Button(*window_, "按钮读取数据库"), Qt::LeftButton);
  EXPECT_EQ(dialogs_->shown, (QStringList{fatal, fatal}));
}

TEST_F(RecordsFlowTest, TheFileOnDiskHoldsNoKeyOrHoursInTheClear) {
  StartReady();
  Record(2024, 12, 25, "7");
  QFile file(directory_.file(kRecordFile));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const std::string key = values::Utf8ToGbk("12月25日");
  EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(key)));
  EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(values::Utf8ToGbk("月"))));
}

// Bytes in the middle of the record file changed by another program while
// the window runs (size, header and last bytes as they were): the next
// action reads the file again and tells the damage as the gate does, with
// the newest backup. OK puts it in place and the session goes on; Cancel
// ends the program with the fatal error of a file that does not open.
TEST_F(RecordsFlowTest, DamageWhileRunningIsToldAsAtTheGate) {
  for (const bool recover : {true, false}) {
    SCOPED_TRACE(recover ? "OK" : "Cancel");
    window_.reset();
    const QDir dir(directory_.path());
    for (const QFileInfo& item : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      if (item.isDir()) {
        QDir(item.filePath()).removeRecursively();
      } else {
        QFile::remove(item.filePath());
      }
    }
    endStatus_ = 0;
    StartReady();
    Record(2024, 3, 1, "2");
    Record(2024, 3, 2, "3");
    Record(2024, 3, 3, "4");
    Pick(2024, 3, 15);
    QTest::mouseClick(testing_app::Button(*window_, "按钮读取数据库"), Qt::LeftButton);
    ASSERT_EQ(HourBoxes(), (QStringList{"9", "0", "0", "0", "0"}));

    QThread::msleep(20);  // another program, after the clock tick of the last write
    const QString path = directory_.file(kRecordFile);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 middle = (104 + file.size() - 32) / 2;
    ASSERT_TRUE(file.seek(middle));
    char byte = 0;
    ASSERT_TRUE(file.getChar(&byte));
    ASSERT_TRUE(file.seek(middle));
    ASSERT_TRUE(file.putChar(static_cast<char>(byte ^ 0x08)));
    file.close();

    dialogs_->shown.clear();
    dialogs_->confirmAnswers = {recover};
    QTest::mouseClick(testing_app::Button(*window_, "按钮读取数据库"), Qt::LeftButton);
    const QString offer =
        "confirm 记录文件已损坏：" + path +
        "\n\n可以恢复最近的备份：2024年3月7日 10:00，2条记录。"
        "损坏的文件将改名保留，不会删除。\n\n按“确定”恢复备份，按“取消”结束程序。";
    if (!recover) {
      EXPECT_EQ(dialogs_->shown,
                (QStringList{
                    offer, "fatal 运行时出错!\n\n错误信息：未指定当前数据库或者指定数据库未打开"}));
      EXPECT_EQ(endStatus_, -1);
      continue;
    }
    EXPECT_EQ(dialogs_->shown, (QStringList{offer,
                                            "info 已恢复最近的备份：2024年3月7日 10:00，2条记录。"
                                            "刚才的操作没有完成，请再做一次。"}));
    EXPECT_EQ(endStatus_, 0);
    EXPECT_TRUE(QFile::exists(path + ".损坏-20240307-100000"));
    QTest::mouseClick(testing_app::Button(*window_, "按钮读取数据库"), Qt::LeftButton);
    EXPECT_EQ(HourBoxes(), (QStringList{"5", "0", "0", "0", "0"}));
  }
}

}  // namespace
