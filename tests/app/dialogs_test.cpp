// The real dialogs, answered through the modal loop: captions, buttons, icons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/dialogs.h"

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

}  // namespace
