// The real dialogs, answered through the modal loop: captions, buttons, icons.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "app/dialogs.h"
#include "app/export_dialog.h"
#include "values/dates.h"

namespace {

// Runs `answer` on the next modal dialog; a watchdog rejects any dialog
// still open after five seconds, so a failed interaction cannot hang.
void AnswerNextDialog(std::function<void(QWidget*)> answer) {
  QTimer::singleShot(0, [answer] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    answer(dialog);
  });
  QTimer::singleShot(5000, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  });
}

QStringList ButtonTexts(QWidget* dialog) {
  QStringList texts;
  for (auto* b : dialog->findChildren<QPushButton*>()) texts << b->text();
  texts.sort();
  return texts;
}

TEST(QtDialogs, PasswordPromptIsMaskedWithChineseButtons) {
  app::QtDialogs dialogs;
  QString entry = QStringLiteral("old");
  AnswerNextDialog([](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("请输入密码"));
    EXPECT_EQ(dialog->labelText(), QString());
    auto* field = dialog->findChild<QLineEdit*>();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(ButtonTexts(dialog), (QStringList{"取消(&C)", "确认输入(&O)"}));
    // A screen reader names the field by the caption.
    EXPECT_EQ(field->accessibleName(), QStringLiteral("请输入密码"));
    // Nothing to minimise or maximise; room for the caption and the field;
    // in the middle of the screen.
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_GE(dialog->width(), 240);
    EXPECT_GE(field->width(), 200);
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    const QPoint middle = dialog->screen()->availableGeometry().center();
    // (within the frame that a window manager adds once the prompt is shown)
    EXPECT_LE((dialog->geometry().center() - middle).manhattanLength(), 8);
    field->setText(QStringLiteral("密码Ab"));
    dialog->accept();
  });
  EXPECT_TRUE(dialogs.AskPassword(QStringLiteral("请输入密码"), entry));
  EXPECT_EQ(entry, QStringLiteral("密码Ab"));

  AnswerNextDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(dialogs.AskPassword(QStringLiteral("确认密码"), entry));
  EXPECT_EQ(entry, QStringLiteral("密码Ab"));
}

// Enter is OK and Escape is Cancel, as typed into the field.
TEST(QtDialogs, PasswordPromptTakesEnterAndEscape) {
  app::QtDialogs dialogs;
  QString entry = QStringLiteral("old");
  AnswerNextDialog([](QWidget* w) {
    auto* field = w->findChild<QLineEdit*>();
    QTest::keyClicks(field, "abc");
    QTest::keyClick(field, Qt::Key_Return);
  });
  EXPECT_TRUE(dialogs.AskPassword(QStringLiteral("确认密码"), entry));
  EXPECT_EQ(entry, QStringLiteral("abc"));

  AnswerNextDialog([](QWidget* w) {
    auto* field = w->findChild<QLineEdit*>();
    QTest::keyClicks(field, "xyz");
    QTest::keyClick(field, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialogs.AskPassword(QStringLiteral("确认密码"), entry));
  EXPECT_EQ(entry, QStringLiteral("abc"));
}

TEST(QtDialogs, MessageBoxesHaveTheirCaptionIconAndButtons) {
  app::QtDialogs dialogs;
  AnswerNextDialog([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("信息："));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->text(), QStringLiteral("请输入1-10之间的整数！"));
    EXPECT_EQ(ButtonTexts(box), QStringList{"确定"});
    box->buttons().front()->click();
  });
  dialogs.ShowMessage(app::MessageIcon::Error, QStringLiteral("请输入1-10之间的整数！"));

  for (const bool ok : {true, false}) {
    AnswerNextDialog([ok](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
      EXPECT_EQ(ButtonTexts(box), (QStringList{"取消", "确定"}));
      if (ok) {
        box->defaultButton()->click();
      } else {
        box->reject();  // Escape and the close button
      }
    });
    EXPECT_EQ(dialogs.Confirm(QStringLiteral("确认要删除3月7日的加班记录！")), ok);
  }

  AnswerNextDialog([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("错误"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    box->buttons().front()->click();
  });
  dialogs.ShowFatalError(app::FatalErrorText(2, QStringLiteral("未得到所需要的数值型数据")));
}

// The file choosers are the toolkit's own, in Chinese: a file to write
// proposed by folder and name, whose type sets the extension of a bare name;
// an existing file; a folder. Cancel gives none.
TEST(QtDialogs, FileChoosersProposeAndReturnTheChosenPath) {
  app::QtDialogs dialogs;
  QTemporaryDir dir;
  const QStringList types = {QStringLiteral("Excel 工作簿 (*.xlsx)"),
                             QStringLiteral("CSV 文件，UTF-8 (*.csv)")};
  AnswerNextDialog([&](QWidget* w) {
    auto* chooser = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("导出记录"));
    EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(chooser->directory().absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(chooser->nameFilters(), types);
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("加班记录-2026-03-20.xlsx"));
    QStringList buttons = ButtonTexts(chooser);
    EXPECT_TRUE(buttons.contains(QStringLiteral("保存(&S)"))) << buttons.join(',').toStdString();
    // The user picks CSV and types a bare name.
    auto* type = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(type, nullptr);
    QTest::keyClick(type, Qt::Key_Down);
    name->setText(QStringLiteral("三月"));
    static_cast<QDialog*>(chooser)->accept();  // as the accept button does
  });
  const std::optional<app::SaveChoice> saved = dialogs.ChooseSaveFile(
      QStringLiteral("导出记录"), dir.filePath(QStringLiteral("加班记录-2026-03-20.xlsx")), types);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->path, dir.filePath(QStringLiteral("三月.csv")));
  EXPECT_EQ(saved->filter, 1);

  QFile existing(dir.filePath(QStringLiteral("副本.edb")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  AnswerNextDialog([&](QWidget* w) {
    auto* chooser = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFile);
    chooser->selectFile(existing.fileName());
    static_cast<QDialog*>(chooser)->accept();  // as the accept button does
  });
  EXPECT_EQ(dialogs.ChooseOpenFile(QStringLiteral("从文件恢复"), dir.path(),
                                   {QStringLiteral("记录文件 (*.edb)")}),
            existing.fileName());

  AnswerNextDialog([&](QWidget* w) {
    auto* chooser = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
    static_cast<QDialog*>(chooser)->accept();  // as the accept button does
  });
  EXPECT_EQ(dialogs.ChooseFolder(QStringLiteral("备份到"), dir.path()), dir.path());

  AnswerNextDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(dialogs.ChooseFolder(QStringLiteral("备份到"), dir.path()), std::nullopt);
}

// The files (not folders) opened in the folder that `watch` watches, since
// it began or was last read.
QStringList OpenedFiles(int watch) {
  QStringList opened;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t got = read(watch, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && !(event->mask & IN_ISDIR)) opened << QString::fromUtf8(event->name);
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
  opened.removeDuplicates();
  return opened;
}

// A pipe that no one writes to: a reader blocks on it until a writer comes.
// Should anything open it to read, the writer that comes after a while lets
// it go (the test then fails instead of hanging) and says so.
class UnwrittenPipe {
 public:
  explicit UnwrittenPipe(const QString& path) : path_(QFile::encodeName(path)) {
    ok_ = mkfifo(path_.constData(), 0600) == 0;
    releaser_ = std::thread([this] {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!done_ && std::chrono::steady_clock::now() < end) {
        // Succeeds only while a reader waits.
        const int fd = open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          readerWaited_ = true;
          close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
  }
  ~UnwrittenPipe() {
    done_ = true;
    releaser_.join();
  }
  bool made() const { return ok_; }
  bool readerWaited() const { return readerWaited_; }

 private:
  QByteArray path_;
  bool ok_ = false;
  std::atomic<bool> done_{false};
  std::atomic<bool> readerWaited_{false};
  std::thread releaser_;
};

// A folder of special files (a pipe, a socket, a link to the pipe named as
// a spreadsheet) and of files whose type only their contents tell: each
// chooser lists it, and the folder typed into its name field, without
// opening any of them. Guessing a type from the contents would block for
// good on a pipe or on a file of /proc.
TEST(QtDialogs, FileChoosersOpenNoFileTheyList) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("旧的导出")));
  for (const char* name : {"说明", "加班记录-2025-12-13.xlsx", "副本.edb"}) {
    QFile file(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 not really a workbook\n");
  }
  UnwrittenPipe pipe(dir.filePath(QStringLiteral("管道")));
  ASSERT_TRUE(pipe.made());
  ASSERT_TRUE(
      QFile::link(dir.filePath(QStringLiteral("管道")), dir.filePath(QStringLiteral("链接.xlsx"))));
  const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray socketPath = QFile::encodeName(dir.filePath(QStringLiteral("套接字")));
  ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
  ASSERT_EQ(bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_OPEN), 0);

  const auto listAndClose = [&dir](QWidget* w) {
    auto* chooser = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(chooser, nullptr);
    auto* listing = chooser->findChild<QFileSystemModel*>();
    ASSERT_NE(listing, nullptr);
    // Every chooser shows at least the subfolder, once the folder is read.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return listing->rowCount(listing->index(dir.path())) > 0; }, 5000));
    // A path typed into the name field is completed from its folder's list.
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    QApplication::setActiveWindow(chooser);
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, QDir(dir.path()).absolutePath().toUtf8().constData());
    QTest::keyClicks(name, "/");
    QTest::qWait(300);
    chooser->reject();
  };
  app::QtDialogs dialogs;
  AnswerNextDialog(listAndClose);
  EXPECT_EQ(
      dialogs.ChooseSaveFile(QStringLiteral("导出记录"), dir.filePath(QStringLiteral("新.xlsx")),
                             {QStringLiteral("Excel 工作簿 (*.xlsx)")}),
      std::nullopt);
  AnswerNextDialog(listAndClose);
  EXPECT_EQ(dialogs.ChooseOpenFile(QStringLiteral("从文件恢复"), dir.path(),
                                   {QStringLiteral("记录文件 (*.edb)")}),
            std::nullopt);
  AnswerNextDialog(listAndClose);
  EXPECT_EQ(dialogs.ChooseFolder(QStringLiteral("备份到"), dir.path()), std::nullopt);

  EXPECT_EQ(OpenedFiles(watch).join(QStringLiteral(", ")).toStdString(), "");
  EXPECT_FALSE(pipe.readerWaited());
  close(watch);
  close(socketFd);
}

// The program speaks Chinese whatever the environment says (the tests run
// under LC_ALL=C.UTF-8): its controls, and the choosers' lists with their
// dates, sizes and types, each shown whole.
TEST(QtDialogs, ControlsAndChoosersAreChineseWhateverTheEnvironment) {
  EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
  EXPECT_EQ(QWidget().locale().name(), QStringLiteral("zh_CN"));

  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("旧的导出")));
  QFile workbook(dir.filePath(QStringLiteral("加班记录-2025-12-13.xlsx")));
  ASSERT_TRUE(workbook.open(QIODevice::WriteOnly));
  workbook.write(QByteArray(5000, 'x'));
  workbook.flush();
  ASSERT_TRUE(workbook.setFileTime(QDateTime(QDate(2025, 12, 13), QTime(10, 0)),
                                   QFileDevice::FileModificationTime));
  workbook.close();

  QStringList heads;
  QStringList rows;
  QStringList cutShort;
  AnswerNextDialog([&](QWidget* w) {
    auto* chooser = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(chooser, nullptr);
    auto* details = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(details->isVisible());
    const QAbstractItemModel* list = details->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->rowCount(details->rootIndex()) == 2; }, 5000));
    QTest::qWait(50);
    for (int c = 0; c < list->columnCount(); ++c) {
      heads << list->headerData(c, Qt::Horizontal).toString();
    }
    const QFontMetrics metrics(details->font());
    // As a list draws a cell's text: a margin either side.
    const int margins =
        2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
    for (int r = 0; r < 2; ++r) {
      QStringList cells;
      for (int c = 0; c < list->columnCount(); ++c) {
        const QModelIndex cell = list->index(r, c, details->rootIndex());
        const QString text = cell.data().toString();
        cells << text;
        const int room =
            details->visualRect(cell).width() - (c == 0 ? details->iconSize().width() : 0);
        if (metrics.horizontalAdvance(text) + margins > room) cutShort << text;
      }
      rows << cells.join(QStringLiteral(" | "));
    }
    chooser->reject();
  });
  app::QtDialogs dialogs;
  dialogs.ChooseSaveFile(QStringLiteral("导出记录"), dir.filePath(QStringLiteral("新.xlsx")),
                         {QStringLiteral("Excel 工作簿 (*.xlsx)")});
  EXPECT_EQ(heads.join(QStringLiteral(", ")).toStdString(), "名称, 体积, 类型, 修改日期");
  EXPECT_EQ(
      rows.join(QStringLiteral("\n")).toStdString(),
      QStringLiteral("旧的导出 |  | 文件夹 | %1\n"
                     "加班记录-2025-12-13.xlsx | 4.88 KiB | Excel 工作簿 | 2025/12/13 10:00")
          .arg(QLocale(QLocale::Chinese, QLocale::China)
                   .toString(QFileInfo(dir.filePath(QStringLiteral("旧的导出"))).lastModified(),
                             QLocale::ShortFormat))
          .toStdString());
  EXPECT_TRUE(cutShort.isEmpty()) << cutShort.join(QStringLiteral(", ")).toStdString();
}

// A path typed into the real chooser that cannot be written, in /proc,
// which the chooser lists for completion as it is typed: the export fails
// with its reason and the path, and nothing hangs.
TEST(QtDialogs, AnExportToAPathThatCannotBeWrittenSaysWhy) {
  records::Entry entry;
  entry.month = 3;
  entry.day = 7;
  entry.date = values::MakeDate(2026, 3, 7);
  entry.hours = 2;
  const history::History history({history::EntryFile{{entry}, std::nullopt}});
  app::QtDialogs dialogs;
  app::ExportDialog dialog(history, history::Filter{}, std::nullopt, dialogs);
  QString told;
  AnswerNextDialog([&told](QWidget* w) {
    auto* chooser = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(chooser, nullptr);
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // Typed as the user types, into the field that has the keyboard.
    QApplication::setActiveWindow(chooser);
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, "/proc/x.xlsx");
    QTest::qWait(300);
    static_cast<QDialog*>(chooser)->accept();  // as the accept button does
  });
  // The message that follows the chooser.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      poll.stop();
      told = box->text();
      box->buttons().front()->click();
    }
  });
  poll.start(50);
  dialog.findChild<QPushButton*>(QStringLiteral("按钮导出"))->click();
  EXPECT_TRUE(told.startsWith(QStringLiteral("导出失败：无法在所选文件夹中创建文件。")))
      << told.toStdString();
  EXPECT_TRUE(told.endsWith(QStringLiteral("/proc/x.xlsx"))) << told.toStdString();
}

// The program's own dialogs run modally until they are closed.
TEST(QtDialogs, RunShowsADialogModallyAndReturnsItsResult) {
  app::QtDialogs dialogs;
  QDialog dialog;
  AnswerNextDialog([&](QWidget* w) {
    EXPECT_EQ(w, &dialog);
    EXPECT_TRUE(dialog.isModal());
    dialog.accept();
  });
  EXPECT_EQ(dialogs.Run(dialog), QDialog::Accepted);
}

// The print dialog is the toolkit's, captioned "打印" and speaking Chinese,
// offering the document's pages and printing into a file; Cancel gives
// false.
TEST(QtDialogs, ThePrintDialogOffersTheDocumentsPages) {
  app::QtDialogs dialogs;
  QPrinter printer;
  AnswerNextDialog([](QWidget* w) {
    auto* dialog = qobject_cast<QPrintDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("打印"));
    EXPECT_EQ(dialog->minPage(), 1);
    EXPECT_EQ(dialog->maxPage(), 3);
    EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_TRUE(ButtonTexts(dialog).contains(QStringLiteral("取消")))
        << ButtonTexts(dialog).join(' ').toStdString();
    dialog->reject();
  });
  EXPECT_FALSE(dialogs.ChoosePrinter(printer, 3));
}

}  // namespace
