// Dialogs answered by the test instead of the user.
#pragma once

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "app/dialogs.h"

namespace testing_app {

class FakeDialogs : public app::Dialogs {
 public:
  // Answers of the password prompts in order; nullopt is Cancel.
  std::deque<std::optional<QString>> passwordAnswers;
  // Answers of the confirmations in order.
  std::deque<bool> confirmAnswers;

  // Answers of the file choosers in order; nullopt is Cancel.
  std::deque<std::optional<app::SaveChoice>> saveAnswers;
  std::deque<std::optional<QString>> openAnswers;
  std::deque<std::optional<QString>> folderAnswers;
  // Answers of the print dialog in order: the PDF file the printer then
  // prints into, as a print dialog's 打印到文件 does; nullopt is Cancel.
  std::deque<std::optional<QString>> printAnswers;

  // Called with each prompt's caption before it is answered.
  std::function<void(const QString& caption)> onPrompt;

  // Works each of the program's own dialogs in place of its modal loop: it
  // finds the dialog's controls by name, uses them and closes the dialog,
  // whose result Run returns. Without it a dialog is closed unused.
  std::function<void(QDialog& dialog)> onDialog;

  // Everything shown, one line each: "prompt <caption>", "error <text>",
  // "info <text>", "confirm <text>", "fatal <text>", "dialog <object name>",
  // "save <caption> <proposed path> <filters joined by ;;>",
  // "open <caption> <folder> <filters>", "folder <caption> <folder>",
  // "print <document name> <pages>".
  QStringList shown;

  bool AskPassword(const QString& caption, QString& entry) override {
    shown << "prompt " + caption;
    if (onPrompt) onPrompt(caption);
    if (passwordAnswers.empty()) return false;
    const std::optional<QString> answer = passwordAnswers.front();
    passwordAnswers.pop_front();
    if (!answer) return false;
    entry = *answer;
    return true;
  }
  void ShowMessage(app::MessageIcon icon, const QString& text) override {
    shown << (icon == app::MessageIcon::Error ? "error " : "info ") + text;
  }
  bool Confirm(const QString& text) override {
    shown << "confirm " + text;
    if (confirmAnswers.empty()) return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
  }
  void ShowFatalError(const QString& text) override { shown << "fatal " + text; }

  int Run(QDialog& dialog) override {
    shown << "dialog " + dialog.objectName();
    if (onDialog) onDialog(dialog);
    return dialog.result();
  }
  std::optional<app::SaveChoice> ChooseSaveFile(const QString& caption, const QString& proposed,
                                                const QStringList& filters) override {
    shown << "save " + caption + " " + proposed + " " + filters.join(";;");
    return Next(saveAnswers);
  }
  std::optional<QString> ChooseOpenFile(const QString& caption, const QString& folder,
                                        const QStringList& filters) override {
    shown << "open " + caption + " " + folder + " " + filters.join(";;");
    return Next(openAnswers);
  }
  std::optional<QString> ChooseFolder(const QString& caption, const QString& folder) override {
    shown << "folder " + caption + " " + folder;
    return Next(folderAnswers);
  }
  bool ChoosePrinter(QPrinter& printer, int pages) override {
    shown << "print " + printer.docName() + " " + QString::number(pages);
    const std::optional<QString> file = Next(printAnswers);
    if (!file) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*file);
    return true;
  }

 private:
  // The next queued answer; Cancel when none is left.
  template <typename T>
  static std::optional<T> Next(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    const bool cancel = !answers.front().has_value();
    T answer = cancel ? T() : *answers.front();
    answers.pop_front();
    if (cancel) return std::nullopt;
    return answer;
  }
};

}  // namespace testing_app
