#include "archive_flow.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

#include "dialogs/dialog_support.h"
#include "history/archive_plan.h"
#include "history/reading.h"
#include "qt_text.h"
#include "values/dates.h"

namespace app {

void ArchivePastYears(records::RecordBook& book, Dialogs& dialogs) {
  const int32_t currentYear = values::YearOf(values::CurrentDateTime());
  const std::vector<records::Entry> entries = book.Entries();
  const history::ArchivePlan plan = history::PlanArchive(entries, currentYear);
  // One sentence a line, and one line for each year's archive.
  const QString question =
      ToQString(history::ArchiveConfirmationText(plan))
          .replace(QStringLiteral("。"), QStringLiteral("。\n"))
          .replace(QRegularExpression(QStringLiteral("，(\\d{4}年)")), QStringLiteral("，\n\\1"))
          .trimmed();
  if (plan.Empty()) {
    dialogs.ShowMessage(MessageIcon::Information, question);
    return;
  }
  // An archive that exists must open with the password to be added to: that
  // is checked before the question.
  if (const std::optional<history::ArchiveYear> year =
          history::YearThatCannotBeArchived(book, plan)) {
    dialogs.ShowMessage(
        MessageIcon::Error,
        QStringLiteral("不能归档：“%1”无法用当前密码打开，%2年的记录不能移入其中。\n\n"
                       "没有移动任何记录。")
            .arg(ToQString(year->fileName))
            .arg(year->year));
    return;
  }
  if (!dialogs.Confirm(question)) return;

  records::RecordBook::ArchiveResult result;
  {
    const WaitCursor wait;
    result = book.ArchiveYearsBefore(currentYear);
  }
  if (!result) {
    const QString file = ToQString(records::FileNameOf(result.failed));
    const QString why = result.failure == records::StoreFailure::DoesNotOpen
                            ? QStringLiteral("“%1”无法用当前密码打开").arg(file)
                            : QStringLiteral("“%1”未能保存：%2")
                                  .arg(file, ToQString(records::StoreFailureText(result.failure)));
    dialogs.ShowMessage(
        MessageIcon::Error,
        QStringLiteral("归档没有完成：%1。\n\n没有丢失任何记录：还没有移走的记录仍在“%2”中，"
                       "再次归档时不会重复。")
            .arg(why, ToQString(records::RecordFileName())));
    return;
  }
  if (result.years.empty()) {
    dialogs.ShowMessage(MessageIcon::Information,
                        ToQString(history::ArchiveConfirmationText(history::ArchivePlan{})));
    return;
  }
  QStringList moved;
  for (const records::RecordBook::ArchivedYear& year : result.years) {
    moved << QStringLiteral("%1年的%2条记录移到了“%3”")
                 .arg(year.year)
                 .arg(year.moved)
                 .arg(ToQString(records::FileNameOf({year.year})));
  }
  dialogs.ShowMessage(MessageIcon::Information,
                      QStringLiteral("归档完成：%1。\n\n这些记录仍可在“加班明细”中查看和导出。"
                                     "请按“读取数据库”重新统计本月的加班。")
                          .arg(moved.join(QStringLiteral("，"))));
}

}  // namespace app
