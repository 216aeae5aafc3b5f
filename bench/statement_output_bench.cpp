// 加班费明细单 written and 统计 opened, as the user gets them:
//   - a one-year statement of 3,650 entries (ten a day of 2025) built, laid
//     out on its pages and written as a PDF (goal: under 1 s); beside it a
//     bare QPdfWriter drawing the same cells in the same faces, a row a
//     line, with no layout: what writing that much text costs at all;
//   - 统计 opened by its menu item on a record file of 100,000 entries (the
//     file read, the entries converted, the figures of the last 12 months,
//     the dialog shown and painted once; goal: under 100 ms); beside it the
//     record book's reading of the same entries, which any view of them has
//     to do.
// Headless (offscreen); each repetition times one run.
#include <benchmark/benchmark.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <vector>

#include "app/statement_output.h"
#include "bench_support.h"
#include "statement/statement.h"
#include "statement_sample.h"
#include "timed.h"
#include "values/civil.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kYearEntries = 3650;
constexpr int32_t kManyEntries = 100000;
// Ten entries a day of 2025 (bench/statement_sample.h).
const std::vector<statement::Entry>& YearEntries() {
  static const std::vector<statement::Entry> entries =
      bench::StatementEntries(kYearEntries, values::DayNumberOf(2025, 12, 31));
  return entries;
}

statement::StatementRequest YearRequest() {
  statement::StatementRequest request;
  request.span = {{2025, 1}, {2025, 12}};
  request.name = values::Utf8ToGbk("张三");
  request.employer = values::Utf8ToGbk("某某电子有限公司");
  request.rate = statement::SameRate({2345});
  request.madeAt = values::MakeDateTime(2026, 1, 5, 9, 0, 0);
  return request;
}

void WriteYearPdf(benchmark::State& state) {
  const bench::ScratchDirectory directory;
  const QString path = QString::fromStdString((directory.path() / "year.pdf").string());
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const statement::StatementResult built = statement::BuildStatement(YearRequest(), YearEntries());
    const bool written = built && app::WriteStatementPdf(path, built.statement);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!written) return state.SkipWithError("the PDF was not written");
  }
}

// The same cells drawn by a bare writer: a row a line, 60 lines a page.
void BarePdf(benchmark::State& state) {
  const statement::StatementResult built = statement::BuildStatement(YearRequest(), YearEntries());
  if (!built) return state.SkipWithError("no statement");
  std::vector<std::vector<QString>> rows;
  for (const statement::Row& row : built.statement.rows) {
    std::vector<QString> cells;
    for (const values::Text& cell : row.cells) {
      cells.push_back(QString::fromStdString(values::GbkToUtf8(cell)));
    }
    rows.push_back(std::move(cells));
  }
  QFont song(QStringLiteral("AR PL UMing CN"));
  song.setPixelSize(80);
  const bench::ScratchDirectory directory;
  const QString path = QString::fromStdString((directory.path() / "bare.pdf").string());
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    {
      QPdfWriter writer(path);
      writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
      writer.setResolution(720);
      QPainter painter(&writer);
      painter.setFont(song);
      constexpr int kLines = 60;
      for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0 && r % kLines == 0) writer.newPage();
        const double y = 600 + static_cast<double>(r % kLines) * 120;
        double x = 400;
        for (const QString& cell : rows[r]) {
          painter.drawText(QPointF(x, y), cell);
          x += 570;
        }
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void OpenCharts(benchmark::State& state) {
  bench::TimeDialogOpening(state, bench::SharedSession(kManyEntries), "菜单统计");
}

void ReadEntries(benchmark::State& state) {
  bench::TimeReadingEntries(state, bench::SharedSession(kManyEntries));
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBenchmarks(
      argc, argv,
      [] {
        YearEntries();
        const std::pair<const char*, void (*)(benchmark::State&)> pdf[] = {
            {"BM_Pdf/Year/3650", WriteYearPdf},
            {"BM_Floor/BarePdf/3650", BarePdf},
        };
        for (const auto& [name, run] : pdf) {
          bench::TimedByHand(benchmark::RegisterBenchmark(name, run), 10, benchmark::kMillisecond);
        }
        const std::pair<const char*, void (*)(benchmark::State&)> charts[] = {
            {"BM_Dialog/Charts/100000", OpenCharts},
            {"BM_Floor/ReadStatementEntries/100000", ReadEntries},
        };
        for (const auto& [name, run] : charts) {
          bench::TimedByHand(benchmark::RegisterBenchmark(name, run), 20, benchmark::kMillisecond);
        }
      },
      bench::DropSharedSession);
}
