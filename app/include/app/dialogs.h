// Every modal dialog of the program goes through this interface, so that
// tests can answer dialogs without a real modal loop.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace app {

enum class MessageIcon { Error, Information };

// A file chosen to be written: its path, and the filter the chooser showed
// (an index into the filters it was given).
struct SaveChoice {
  QString path;
  int filter = 0;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The password prompt: a caption, one masked field that opens empty,
  // "确认输入(&O)" and "取消(&C)". OK stores the typed text in `entry` and
  // returns true; Cancel returns false and leaves `entry` as it was.
  virtual bool AskPassword(const QString& caption, QString& entry) = 0;

  // A message box captioned "信息：" with the icon and an OK button.
  virtual void ShowMessage(MessageIcon icon, const QString& text) = 0;

  // A message box captioned "信息：" without an icon, with OK and Cancel.
  // True for OK; Cancel, Escape and the close button give false.
  virtual bool Confirm(const QString& text) = 0;

  // The fatal-error box: captioned "错误", error icon, OK.
  virtual void ShowFatalError(const QString& text) = 0;

  // One of the program's own dialogs (加班明细, 导出记录, 备份与恢复, 关于),
  // modal until it is closed; its result (QDialog::Accepted or Rejected).
  virtual int Run(QDialog& dialog) = 0;

  // A file chooser for a file to write, captioned `caption`, opened in the
  // folder of `proposedPath` with its name filled in, offering `filters`
  // ("Excel 工作簿 (*.xlsx)", …; the first one shown). It asks before an
  // existing file is replaced. std::nullopt for Cancel.
  virtual std::optional<SaveChoice> ChooseSaveFile(const QString& caption,
                                                   const QString& proposedPath,
                                                   const QStringList& filters) = 0;

  // A file chooser for an existing file, opened in `folder`.
  virtual std::optional<QString> ChooseOpenFile(const QString& caption, const QString& folder,
                                                const QStringList& filters) = 0;

  // A folder chooser, opened in `folder`.
  virtual std::optional<QString> ChooseFolder(const QString& caption, const QString& folder) = 0;

  // The system's print dialog for `printer`, over a document of `pages`
  // pages (the range it offers). True for 打印: the printer then holds the
  // chosen printer or file, pages and copies.
  virtual bool ChoosePrinter(QPrinter& printer, int pages) = 0;
};

// The real dialogs of the toolkit.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  bool AskPassword(const QString& caption, QString& entry) override;
  void ShowMessage(MessageIcon icon, const QString& text) override;
  bool Confirm(const QString& text) override;
  void ShowFatalError(const QString& text) override;
  int Run(QDialog& dialog) override;
  std::optional<SaveChoice> ChooseSaveFile(const QString& caption, const QString& proposedPath,
                                           const QStringList& filters) override;
  std::optional<QString> ChooseOpenFile(const QString& caption, const QString& folder,
                                        const QStringList& filters) override;
  std::optional<QString> ChooseFolder(const QString& caption, const QString& folder) override;
  bool ChoosePrinter(QPrinter& printer, int pages) override;

 private:
  // The window a file chooser stands over: the given parent, else the open
  // dialog or the active window.
  QWidget* Owner() const;
  QWidget* parent_;
};

// The text of the fatal-error box for an error with a code (0: none) and a message.
QString FatalErrorText(int code, const QString& message);

}  // namespace app
