// 归档往年记录: moves the record file's entries of earlier years into
// "加班-YYYY.edb" per year, after a confirmation that names the counts, and
// tells the result. With nothing to move it only says so.
#pragma once

#include "app/dialogs.h"
#include "records/record_book.h"

namespace app {

// Archives the entries of a known year before the current one.
void ArchivePastYears(records::RecordBook& book, Dialogs& dialogs);

}  // namespace app
