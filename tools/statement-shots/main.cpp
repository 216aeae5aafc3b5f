// Pictures of 加班费明细单 and 统计 as the program shows them, from the real
// window on a record file of sample entries made in a temporary directory:
//
//   statement-shots OUTDIR [--show]
//
// writes OUTDIR/statement.png (the dialog with its preview, January to March
// 2026, the charts asked for), OUTDIR/statement-page.png (the first page as
// printed: the statement printed into a PDF file, as a print dialog's 打印到
// 文件 does, and rendered by pdftoppm at 80 dots an inch) and
// OUTDIR/charts.png (统计, the last 12 months). The PDFs, saved and printed,
// stay in the temporary directory, whose path it prints. The clock stands at
// 2026-04-30 18:00; the hourly rate is that of the window's boxes with a
// wage of 4350. With --show each dialog stays on the screen until it is
// closed, for a screenshot of a running X server.
//
// The entries: most working days of January to March 2026 a G1 entry of 1
// to 3 hours, Saturdays G2 8 hours, 春节 (February 17th and 18th) G3 8
// hours, the 19th G1 3 hours (a statutory day: warned), a bridge day worked,
// a day of 事假 and two of 病假; before them some of 2025 for the charts.
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "records/record_book.h"
#include "values/civil.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace {

constexpr records::KeyCost kCheapKeys{1, 8192};
constexpr char kPassword[] = "shots";

values::DateTime now = values::MakeDateTime(2026, 4, 30, 18, 0, 0);

// Answers the window's dialogs: the password, the save chooser and the
// print dialog into files of the PDF folder; the program's own dialogs are worked
// by `onDialog`, then pictured or shown.
class ShotDialogs : public app::Dialogs {
 public:
  // The PDFs go into `pdfDir`.
  explicit ShotDialogs(QString pdfDir, bool show) : pdfDir_(std::move(pdfDir)), show_(show) {}

  std::function<void(QDialog&)> onDialog;
  QString picture;  // the file the next dialog is pictured into
  int failures = 0;

  bool AskPassword(const QString&, QString& entry) override {
    entry = QString::fromLatin1(kPassword);
    return true;
  }
  void ShowMessage(app::MessageIcon icon, const QString& text) override {
    std::fprintf(stderr, "%s: %s\n", icon == app::MessageIcon::Error ? "error" : "info",
                 text.toUtf8().constData());
    if (icon == app::MessageIcon::Error) ++failures;
  }
  bool Confirm(const QString&) override { return true; }
  void ShowFatalError(const QString& text) override {
    std::fprintf(stderr, "fatal: %s\n", text.toUtf8().constData());
    ++failures;
  }
  int Run(QDialog& dialog) override {
    dialog.move(20, 20);
    dialog.show();
    QApplication::processEvents();
    if (onDialog) onDialog(dialog);
    QApplication::processEvents();
    if (show_) return dialog.exec();
    if (!picture.isEmpty() && !dialog.grab().toImage().save(picture)) {
      std::fprintf(stderr, "cannot write %s\n", picture.toUtf8().constData());
      ++failures;
    }
    dialog.hide();
    return QDialog::Rejected;
  }
  std::optional<app::SaveChoice> ChooseSaveFile(const QString&, const QString&,
                                                const QStringList&) override {
    return app::SaveChoice{QDir(pdfDir_).filePath(QStringLiteral("statement.pdf")), 0};
  }
  std::optional<QString> ChooseOpenFile(const QString&, const QString&,
                                        const QStringList&) override {
    return std::nullopt;
  }
  std::optional<QString> ChooseFolder(const QString&, const QString&) override {
    return std::nullopt;
  }
  bool ChoosePrinter(QPrinter& printer, int) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(pdfDir_).filePath(QStringLiteral("statement-printed.pdf")));
    return true;
  }

 private:
  QString pdfDir_;
  bool show_;
};

void Record(records::RecordBook& book, int y, int m, int d, records::EntryCategory category,
            int hours) {
  now = values::MakeDateTime(y, m, d, 20, 30, 0);
  const records::RecordResult result =
      book.Record(values::MakeDate(y, m, d), std::to_string(hours), category);
  if (result.outcome != records::RecordOutcome::Recorded) {
    std::fprintf(stderr, "not recorded: %d-%d-%d\n", y, m, d);
  }
}

// The sample entries (see the top of this file).
bool WriteSamples(const std::string& directory) {
  records::RecordFile file(values::Utf8ToGbk(directory), kCheapKeys);
  if (file.Create([] {
        return records::RecordFile::PasswordPair{records::PasswordKey::FromTyped(kPassword),
                                                 records::PasswordKey::FromTyped(kPassword)};
      }) != records::RecordFile::CreateOutcome::Created) {
    return false;
  }
  records::RecordFile::Opened opened = file.Open(records::PasswordKey::FromTyped(kPassword));
  if (!opened.book) return false;
  records::RecordBook& book = *opened.book;
  using records::EntryCategory;
  // 2025: a few months of the last twelve.
  for (int m = 5; m <= 12; ++m) {
    for (int d = 3; d <= 24; d += 7) Record(book, 2025, m, d, EntryCategory::G1, 2 + (m + d) % 3);
    Record(book, 2025, m, 27, EntryCategory::G2, 6);
  }
  Record(book, 2025, 10, 2, EntryCategory::G3, 8);
  Record(book, 2025, 11, 12, EntryCategory::SickLeave, 8);
  // January to March 2026.
  for (int m = 1; m <= 3; ++m) {
    for (int d = 1; d <= values::DaysInMonth(2026, m); ++d) {
      const int weekday = values::DayOfWeek(values::MakeDate(2026, m, d));  // 1 = Sunday
      if (m == 2 && d >= 15 && d <= 23) continue;                           // 春节: below
      if (m == 3 && d >= 25 && d <= 27) continue;                           // leave: below
      if (weekday == 7) {
        Record(book, 2026, m, d, EntryCategory::G2, 8);
      } else if (weekday != 1 && (d * 7 + m) % 3 != 0) {
        Record(book, 2026, m, d, EntryCategory::G1, 1 + (d + m) % 3);
      }
    }
  }
  Record(book, 2026, 2, 17, EntryCategory::G3, 8);
  Record(book, 2026, 2, 18, EntryCategory::G3, 8);
  Record(book, 2026, 2, 19, EntryCategory::G1, 3);
  Record(book, 2026, 2, 20, EntryCategory::G2, 4);
  Record(book, 2026, 3, 25, EntryCategory::PersonalLeave, 4);
  Record(book, 2026, 3, 26, EntryCategory::SickLeave, 8);
  Record(book, 2026, 3, 27, EntryCategory::SickLeave, 8);
  return true;
}

template <typename T>
T* Find(QDialog& dialog, const char* name) {
  T* control = dialog.findChild<T*>(QString::fromUtf8(name));
  if (!control) std::fprintf(stderr, "no control %s\n", name);
  return control;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: statement-shots OUTDIR [--show]\n");
    return 2;
  }
  values::SetClock([] { return now; });
  QApplication application(argc, argv);
  app::ConfigureApplication(application);
  const QString outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const bool show = argc > 2 && std::string(argv[2]) == "--show";
  if (!QDir().mkpath(outDir)) return 1;

  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("statement-shots-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  if (!WriteSamples(work.string())) {
    std::fprintf(stderr, "statement-shots: the sample record file was not made\n");
    return 1;
  }
  now = values::MakeDateTime(2026, 4, 30, 18, 0, 0);

  const QString pdfDir = QString::fromStdString(work.string());
  ShotDialogs dialogs(pdfDir, show);
  int status = 0;
  {
    app::MainWindow window(dialogs);
    if (!app::StartUp(window, values::Utf8ToGbk(work.string()), kCheapKeys)) return 1;
    window.findChild<QDateEdit*>(QStringLiteral("日期框1"))->setDate(QDate(2026, 1, 15));
    window.findChild<QLineEdit*>(QStringLiteral("编辑框正常工作时间工资"))
        ->setText(QStringLiteral("4350"));
    window.findChild<QPushButton*>(QStringLiteral("按钮结果输出"))->click();

    dialogs.picture = QDir(outDir).filePath(QStringLiteral("statement.png"));
    dialogs.onDialog = [&](QDialog& dialog) {
      Find<QDateEdit>(dialog, "日期框结束月份")->setDate(QDate(2026, 3, 1));
      Find<QLineEdit>(dialog, "编辑框姓名")->setText(QStringLiteral("张三"));
      Find<QLineEdit>(dialog, "编辑框单位")->setText(QStringLiteral("某某电子有限公司"));
      Find<QCheckBox>(dialog, "复选框附统计图")->setChecked(true);
      Find<QPushButton>(dialog, "按钮保存PDF")->click();
      Find<QPushButton>(dialog, "按钮打印")->click();
    };
    window.findChild<QAction*>(QStringLiteral("菜单加班费明细单"))->trigger();

    dialogs.picture = QDir(outDir).filePath(QStringLiteral("charts.png"));
    dialogs.onDialog = nullptr;
    window.findChild<QAction*>(QStringLiteral("菜单统计"))->trigger();
  }
  // The printed page as a picture, as an outside reader draws it.
  const int rendered =
      QProcess::execute(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                         QStringLiteral("1"), QStringLiteral("-singlefile"),
                         QDir(pdfDir).filePath(QStringLiteral("statement-printed.pdf")),
                         QDir(outDir).filePath(QStringLiteral("statement-page"))});
  if (rendered != 0) {
    std::fprintf(stderr, "statement-shots: pdftoppm did not render the page\n");
    status = 1;
  }
  if (dialogs.failures > 0) status = 1;
  std::printf("PDFs: %s\n", work.c_str());
  return status;
}
