// 加班费明细单 over many pages, read back from its PDF: every entry once and
// in order, the column titles on every page, no month's heading left at the
// foot of a page, the running line and the footer of page, count and digest
// on each.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/statement_output.h"
#include "pdf_reader.h"
#include "qt_text.h"
#include "statement/statement.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace {

// Two entries on every day of 2025, eight on the first day of each month:
// so many that the heading of a month falls at the foot of a page unless it
// is kept with the month's first entry.
std::vector<statement::Entry> YearOfEntries() {
  std::vector<statement::Entry> entries;
  for (int64_t day = values::DayNumberOf(2025, 1, 1); day <= values::DayNumberOf(2025, 12, 31);
       ++day) {
    const values::CivilDate date = values::CivilOfDayNumber(day);
    const int count = date.day == 1 ? 8 : 2;
    for (int i = 0; i < count; ++i) {
      statement::Entry e;
      e.date = date;
      e.category = i % 2 == 0 ? statement::Category::G1 : statement::Category::SickLeave;
      e.hours = 1 + static_cast<int>(day + i) % 8;
      e.recordedAt = static_cast<values::DateTime>(day) + (18 + i / 10.0) / 24;
      entries.push_back(e);
    }
  }
  return entries;
}

TEST(StatementPages, AYearBreaksIntoPagesThatEachReadOnTheirOwn) {
  statement::StatementRequest request;
  request.span = {{2025, 1}, {2025, 12}};
  request.rate = statement::SameRate({2345});
  request.madeAt = values::MakeDateTime(2026, 1, 5, 9, 30, 0);
  const statement::StatementResult result = statement::BuildStatement(request, YearOfEntries());
  ASSERT_TRUE(result);
  const statement::Statement& s = result.statement;

  QTemporaryDir directory;
  const QString path = directory.filePath("year.pdf");
  ASSERT_TRUE(app::WriteStatementPdf(path, s));
  const QStringList pages = testing_app::PdfPages(path);
  ASSERT_GT(pages.size(), 10);
  const int count = static_cast<int>(pages.size());

  const QRegularExpression entryRow(QStringLiteral("^(\\d{4}年\\d{1,2}月\\d{1,2}日) +星期"));
  const QRegularExpression heading(QStringLiteral("^\\d{4}年\\d{1,2}月 +时薪"));
  // The running line of the pages after the first.
  const QRegularExpression running(
      QStringLiteral("加班费明细单[ \\x{3000}]+期间：2025年1月至2025年12月"));
  QStringList listed;
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const QStringList lines = pages[i].split(u'\n');
    QStringList table;  // the rows of the table on this page
    bool titlesSeen = false;
    for (const QString& raw : lines) {
      const QString line = raw.trimmed();
      if (line.startsWith(QStringLiteral("日期")) && line.endsWith(QStringLiteral("记录时间"))) {
        titlesSeen = true;
      }
      if (const QRegularExpressionMatch m = entryRow.match(line); m.hasMatch()) {
        listed << m.captured(1);
        table << line;
      } else if (heading.match(line).hasMatch() || line.startsWith(QStringLiteral("本月"))) {
        table << line;
      }
    }
    if (!table.isEmpty()) {
      EXPECT_TRUE(titlesSeen) << "no column titles above the table";
      EXPECT_FALSE(heading.match(table.last()).hasMatch())
          << "a month's heading ends the page: " << table.last().toStdString();
    }
    const QString footer = QStringLiteral("第%1页，共%2页").arg(i + 1).arg(count);
    EXPECT_TRUE(pages[i].contains(footer)) << footer.toStdString();
    EXPECT_TRUE(pages[i].contains(QString::fromStdString(s.digest)));
    EXPECT_EQ(pages[i].contains(running), i > 0);
  }
  // Every entry once, in the statement's order.
  QStringList expected;
  for (const statement::ListedEntry& e : s.entries) {
    expected << QString::fromStdString(values::GbkToUtf8(values::DateText(
        values::MakeDate(e.entry.date.year, e.entry.date.month, e.entry.date.day))));
  }
  EXPECT_EQ(listed.size(), expected.size());
  EXPECT_EQ(listed, expected);
  // The totals and the law close it.
  EXPECT_TRUE(pages.last().contains(QStringLiteral("计算依据")) ||
              pages[count - 2].contains(QStringLiteral("计算依据")));
  EXPECT_TRUE(pages.last().contains(QStringLiteral("记录摘要")));
}

// A file that cannot be written is said so, and leaves what was there.
TEST(StatementPages, AnUnwritablePlaceIsRefused) {
  statement::StatementRequest request;
  request.span = {{2025, 1}, {2025, 1}};
  request.rate = statement::SameRate({2345});
  const statement::StatementResult result = statement::BuildStatement(request, {});
  ASSERT_TRUE(result);
  QTemporaryDir directory;
  EXPECT_FALSE(
      app::WriteStatementPdf(directory.filePath("no/such/folder/a.pdf"), result.statement));
  EXPECT_TRUE(app::WriteStatementPdf(directory.filePath("a.pdf"), result.statement));
  EXPECT_TRUE(
      testing_app::PdfText(directory.filePath("a.pdf")).contains(QStringLiteral("本月没有记录")));
}

}  // namespace
