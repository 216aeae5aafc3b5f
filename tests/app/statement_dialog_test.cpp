// 加班费明细单 from the menu: the PDF it saves read back by an outside reader
// (every listed entry, the totals, the digest, the fonts embedded), the
// digest the same for the same entries and another for a changed hour, a
// year, printing through the print dialog, the lines kept in the record
// file, the charts added and the preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>

#include "dialogs/statement_dialog.h"
#include "history/statement_source.h"
#include "pdf_reader.h"
#include "session_fixture.h"
#include "widgets/statement_preview.h"

namespace {

using testing_app::InDialog;

// The digest of entries as a statement documents it: SHA-256 of the
// canonical text, computed here from the lines themselves.
QString DigestOf(const QStringList& entryLines) {
  QString text = QStringLiteral("VandrelQuorvin statement entries 1\n%1\n").arg(entryLines.size());
  for (const QString& line : entryLines) text += line + u'\n';
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The 64 digits after "SHA-256：" in the footers and the digest line, each
// kept once.
QStringList DigestsIn(const QString& text) {
  QStringList digests;
  QRegularExpressionMatchIterator it =
      QRegularExpression(QStringLiteral("\\b[0-9a-f]{64}\\b")).globalMatch(text);
  while (it.hasNext()) {
    const QString digest = it.next().captured(0);
    if (!digests.contains(digest)) digests << digest;
  }
  return digests;
}

// The line of `text` that holds `needle`, with its runs of spaces made one.
QString LineWith(const QString& text, const QString& needle) {
  for (const QString& line : text.split(u'\n')) {
    if (line.contains(needle)) return line.simplified();
  }
  return QString();
}

class StatementDialogTest : public testing_app::SessionTest {
 protected:
  // Results shown first: the hourly rate of the window's boxes is 11.61.
  void ShowResults() {
    Pick(2026, 3, 20);
    QTest::mouseClick(testing_app::Button(*window_, "按钮结果输出"), Qt::LeftButton);
  }

  // Opens the statement from the menu, lets `work` use it, and returns what
  // the dialog was; the dialog is closed afterwards.
  void Open(const std::function<void(app::StatementDialog&)>& work) {
    bool opened = false;
    dialogs_.onDialog = [&](QDialog& dialog) {
      auto* statement = qobject_cast<app::StatementDialog*>(&dialog);
      ASSERT_NE(statement, nullptr);
      opened = true;
      work(*statement);
    };
    Action("菜单加班费明细单")->trigger();
    dialogs_.onDialog = nullptr;
    EXPECT_TRUE(opened);
  }

  // Saves the dialog's statement as `name` in the documents folder; its path.
  QString SavePdf(QDialog& dialog, const QString& name) {
    const QString path = Documents() + "/" + name;
    dialogs_.saveAnswers.push_back(app::SaveChoice{path, 0});
    QTest::mouseClick(InDialog<QPushButton>(dialog, "按钮保存PDF"), Qt::LeftButton);
    return path;
  }
};

TEST_F(StatementDialogTest, TheSavedPdfReadsBackWithEveryEntryTheTotalsAndTheDigest) {
  ShowResults();
  Pick(2026, 3, 2);
  QString path;
  QString period;
  Open([&](app::StatementDialog& dialog) {
    period = InDialog<QLabel>(dialog, "标签期间说明")->text();
    InDialog<QLineEdit>(dialog, "编辑框姓名")->setText(QStringLiteral("张三"));
    InDialog<QLineEdit>(dialog, "编辑框单位")->setText(QStringLiteral("某某电子有限公司"));
    path = SavePdf(dialog, QStringLiteral("三月.pdf"));
  });
  // The month of the date box; the chooser proposes the documents folder and
  // the month's name.
  EXPECT_EQ(period, QStringLiteral("共1个月，2条记录"));
  ASSERT_EQ(dialogs_.shown.size(), 3) << dialogs_.shown.join("\n").toStdString();
  EXPECT_EQ(dialogs_.shown[1],
            "save 保存加班费明细单 " + Documents() + "/加班费明细单-2026-03.pdf PDF 文件 (*.pdf)");
  EXPECT_EQ(dialogs_.shown[2], "info 已保存加班费明细单（共1页）：\n" + path);

  const QString text = testing_app::PdfText(path);
  ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
  for (const char* line :
       {"加班费明细单", "期间：2026年3月", "姓名：张三", "单位：某某电子有限公司", "工作制：双休",
        "制表时间：2026年3月20日 10:00", "2026年3月 时薪 11.61元"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
  }
  // Each entry on its row: date, weekday, the day's kind, category, class,
  // hours, rate, amount and the moment recorded. 3月2日 is a Monday: G2's
  // hours are paid 1.5 times by the law (a category that does not fit).
  EXPECT_EQ(
      LineWith(text, QStringLiteral("2026年3月2日 ")),
      QStringLiteral("2026年3月2日 星期一 工作日 G2 1.5倍 8 11.61 139.32 2026年3月2日 09:15"));
  EXPECT_EQ(LineWith(text, QStringLiteral("2026年3月5日 ")),
            QStringLiteral("2026年3月5日 星期四 工作日 事假旷工 请假 2 — — 2026年3月5日 18:00"));
  // The totals and the warning under the table.
  EXPECT_TRUE(LineWith(text, QStringLiteral("2026年3月加班合计")).endsWith("8 139.32"))
      << LineWith(text, QStringLiteral("2026年3月加班合计")).toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("记录的G2 8小时应记为G1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("劳动法")));
  // The digest: the same in the footer and the digest line, and that of the
  // two entries as the record has them.
  const QString digest = DigestOf(
      {"2026-03-02\tG2\t8\t2026-03-02T09:15:00\t0", "2026-03-05\tPL\t2\t2026-03-05T18:00:00\t0"});
  EXPECT_EQ(DigestsIn(text), QStringList{digest});
  EXPECT_TRUE(text.contains("第1页，共1页")) << text.toStdString();

  // Both faces are embedded, each with its map back to Unicode, so that the
  // text can be selected and searched.
  const QStringList fonts = testing_app::PdfFonts(path);
  ASSERT_EQ(fonts.size(), 2) << fonts.join("\n").toStdString();
  for (const QString& font : fonts) {
    const QStringList columns = font.simplified().split(u' ');
    ASSERT_GE(columns.size(), 7);
    // … emb sub uni object ID
    EXPECT_EQ(columns[columns.size() - 5], "yes") << font.toStdString() << " is not embedded";
    EXPECT_EQ(columns[columns.size() - 3], "yes") << font.toStdString() << " has no Unicode map";
  }
}

TEST_F(StatementDialogTest, TheDigestStaysForTheSameEntriesAndChangesWithAnHour) {
  const auto save = [&](const QString& name) {
    QString path;
    Pick(2026, 3, 2);
    Open([&](app::StatementDialog& dialog) { path = SavePdf(dialog, name); });
    return testing_app::PdfText(path);
  };
  const QString first = save(QStringLiteral("first.pdf"));
  now_ = values::MakeDateTime(2026, 3, 21, 8, 30, 0);
  const QString again = save(QStringLiteral("again.pdf"));
  ASSERT_EQ(DigestsIn(first).size(), 1);
  // Made at another moment, the same entries: the same digest.
  EXPECT_TRUE(again.contains(QStringLiteral("制表时间：2026年3月21日 08:30")));
  EXPECT_EQ(DigestsIn(again), DigestsIn(first));

  // 3月5日's 事假 again, recorded at the same moment with 3 hours instead of 2.
  dialogs_.confirmAnswers = {true};
  QTest::mouseClick(testing_app::Button(*window_, "按钮删除"), Qt::LeftButton);
  now_ = values::MakeDateTime(2026, 3, 5, 18, 0, 0);
  Record(2026, 3, 5, "3", "单选框事假");
  const QString changed = save(QStringLiteral("changed.pdf"));
  ASSERT_EQ(DigestsIn(changed).size(), 1);
  EXPECT_NE(DigestsIn(changed), DigestsIn(first));
  EXPECT_EQ(DigestsIn(changed).front(), DigestOf({"2026-03-02\tG2\t8\t2026-03-02T09:15:00\t0",
                                                  "2026-03-05\tPL\t3\t2026-03-05T18:00:00\t0"}));
}

// A year: every month with its entries or "本月没有记录", the period's totals;
// the entries of unknown year left out and said so; spans that cannot be
// taken refused with the reason.
TEST_F(StatementDialogTest, AYearListsEveryMonthAndSaysWhatItLeavesOut) {
  Pick(2025, 6, 1);
  QString path, notes, reversed, tooLong;
  bool enabledWhenRefused = true;
  Open([&](app::StatementDialog& dialog) {
    notes = InDialog<QLabel>(dialog, "标签记录说明")->text();
    auto* first = InDialog<QDateEdit>(dialog, "日期框起始月份");
    auto* last = InDialog<QDateEdit>(dialog, "日期框结束月份");
    first->setDate(QDate(2025, 6, 1));
    last->setDate(QDate(2025, 5, 1));
    reversed = InDialog<QLabel>(dialog, "标签期间说明")->text();
    enabledWhenRefused = InDialog<QPushButton>(dialog, "按钮保存PDF")->isEnabled() ||
                         InDialog<QPushButton>(dialog, "按钮打印")->isEnabled();
    last->setDate(QDate(2026, 6, 1));
    tooLong = InDialog<QLabel>(dialog, "标签期间说明")->text();
    QTest::mouseClick(InDialog<QPushButton>(dialog, "按钮全年"), Qt::LeftButton);
    EXPECT_EQ(first->date(), QDate(2025, 1, 1));
    EXPECT_EQ(last->date(), QDate(2025, 12, 1));
    EXPECT_EQ(InDialog<QLabel>(dialog, "标签期间说明")->text(),
              QStringLiteral("共12个月，2条记录"));
    path = SavePdf(dialog, QStringLiteral("2025.pdf"));
  });
  EXPECT_TRUE(notes.contains(QStringLiteral("有2条记录年份未知"))) << notes.toStdString();
  EXPECT_EQ(reversed, QStringLiteral("结束月份在起始月份之前。"));
  EXPECT_EQ(tooLong, QStringLiteral("一份明细单最多12个月，请缩短期间。"));
  EXPECT_FALSE(enabledWhenRefused);

  const QString text = testing_app::PdfText(path);
  EXPECT_TRUE(text.contains(QStringLiteral("期间：2025年1月至2025年12月")));
  for (int month = 1; month <= 12; ++month) {
    EXPECT_TRUE(text.contains(QStringLiteral("2025年%1月").arg(month))) << month;
  }
  EXPECT_EQ(LineWith(text, QStringLiteral("2025年3月10日 ")).section(u' ', 0, 5),
            QStringLiteral("2025年3月10日 星期一 工作日 G1 1.5倍 6"));
  EXPECT_EQ(LineWith(text, QStringLiteral("2025年12月30日 ")).section(u' ', 0, 5),
            QStringLiteral("2025年12月30日 星期二 工作日 G1 1.5倍 3"));
  EXPECT_EQ(text.count(QStringLiteral("本月没有记录")), 10);
  EXPECT_TRUE(text.contains(QStringLiteral("期间合计")));
  // No rate before results: the hours, and no amounts.
  EXPECT_TRUE(text.contains(QStringLiteral("未设"))) << text.toStdString();
  // Nothing of unknown year is listed.
  EXPECT_FALSE(text.contains(QStringLiteral("年份未知")));
}

// 打印 goes through the print dialog, which offers the statement's pages;
// the printer gets every page. Cancel prints nothing.
TEST_F(StatementDialogTest, PrintingGoesThroughThePrintDialog) {
  ShowResults();
  Pick(2026, 3, 2);
  const QString printed = Documents() + "/printed.pdf";
  dialogs_.printAnswers = {std::nullopt, printed};
  Open([&](app::StatementDialog& dialog) {
    QTest::mouseClick(InDialog<QPushButton>(dialog, "按钮打印"), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(printed));
    QTest::mouseClick(InDialog<QPushButton>(dialog, "按钮打印"), Qt::LeftButton);
  });
  EXPECT_EQ(dialogs_.shown,
            (QStringList{"dialog 对话框加班费明细单", "print 加班费明细单 期间：2026年3月 1",
                         "print 加班费明细单 期间：2026年3月 1"}));
  const QString text = testing_app::PdfText(printed);
  EXPECT_EQ(
      LineWith(text, QStringLiteral("2026年3月2日 ")),
      QStringLiteral("2026年3月2日 星期一 工作日 G2 1.5倍 8 11.61 139.32 2026年3月2日 09:15"));
  // The printed page as a picture: an A4 page with the title's ink at its
  // top middle and white margins.
  const QImage page =
      testing_app::PdfPageImage(printed, 1, 50, directory_.path() + "/printed-page.png");
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(double(page.height()) / page.width(), 297.0 / 210.0, 0.01);
  int titleInk = 0, marginInk = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const bool ink = qGray(page.pixel(x, y)) < 128;
      if (y < page.height() / 12 && x > page.width() / 3 && x < page.width() * 2 / 3) {
        titleInk += ink;
      }
      if (x < page.width() / 20 || x > page.width() * 19 / 20) marginInk += ink;
    }
  }
  EXPECT_GT(titleInk, 40);
  EXPECT_EQ(marginInk, 0);
}

// The name and employer typed are kept in the record file and filled in
// the next time; a character GBK lacks is refused and not kept.
TEST_F(StatementDialogTest, TheLinesAreKeptForTheNextStatement) {
  Open([&](app::StatementDialog& dialog) {
    EXPECT_TRUE(InDialog<QLineEdit>(dialog, "编辑框姓名")->text().isEmpty());
    InDialog<QLineEdit>(dialog, "编辑框姓名")->setText(QStringLiteral("李四"));
    InDialog<QLineEdit>(dialog, "编辑框单位")->setText(QStringLiteral("某某厂"));
  });
  QString name, employer, refused;
  bool saveEnabled = true;
  Open([&](app::StatementDialog& dialog) {
    name = InDialog<QLineEdit>(dialog, "编辑框姓名")->text();
    employer = InDialog<QLineEdit>(dialog, "编辑框单位")->text();
    InDialog<QLineEdit>(dialog, "编辑框姓名")->setText(QStringLiteral("李四\U0001F600"));
    // The preview follows once the typing pauses.
    const QLabel* period = InDialog<QLabel>(dialog, "标签期间说明");
    refused = period->text();
    EXPECT_TRUE(QTest::qWaitFor([&] { return period->text() != refused; }, 3000));
    refused = period->text();
    saveEnabled = InDialog<QPushButton>(dialog, "按钮保存PDF")->isEnabled();
  });
  EXPECT_EQ(name, QStringLiteral("李四"));
  EXPECT_EQ(employer, QStringLiteral("某某厂"));
  EXPECT_EQ(refused, QStringLiteral("姓名或单位中有不能使用的字符。"));
  EXPECT_FALSE(saveEnabled);
  Open([&](app::StatementDialog& dialog) {
    name = InDialog<QLineEdit>(dialog, "编辑框姓名")->text();
  });
  EXPECT_EQ(name, QStringLiteral("李四"));
  EXPECT_TRUE(dialogs_.shown.filter(QStringLiteral("error")).isEmpty());
}

// The charts of the period follow the statement when asked for, on a page
// of their own; the preview shows as many pages as the PDF has.
TEST_F(StatementDialogTest, TheChartsAreAddedOnAPageOfTheirOwn) {
  ShowResults();
  Pick(2026, 3, 2);
  QString path;
  int previewPages = 0;
  QString caption;
  Open([&](app::StatementDialog& dialog) {
    auto* preview = InDialog<app::StatementPreview>(dialog, "预览加班费明细单");
    EXPECT_EQ(preview->PageCount(), 1);
    // A screen reader hears the totals the pages show.
    EXPECT_TRUE(preview->accessibleDescription().contains(QStringLiteral("139.32")))
        << preview->accessibleDescription().toStdString();
    InDialog<QCheckBox>(dialog, "复选框附统计图")->setChecked(true);
    previewPages = preview->PageCount();
    caption = InDialog<QLabel>(dialog, "标签预览")->text();
    path = SavePdf(dialog, QStringLiteral("charts.pdf"));
  });
  EXPECT_EQ(previewPages, 2);
  EXPECT_EQ(caption, QStringLiteral("预览(&V)：共2页"));
  const QStringList pages = testing_app::PdfPages(path, false);
  ASSERT_EQ(pages.size(), 2);
  for (const char* title :
       {"附：统计图", "加班小时（按法定类别）", "加班工资（元）", "请假小时", "每月36小时上限"}) {
    EXPECT_TRUE(pages[1].contains(QString::fromUtf8(title))) << title;
  }
  EXPECT_TRUE(pages[1].contains(QStringLiteral("第2页，共2页")));
}

}  // namespace
