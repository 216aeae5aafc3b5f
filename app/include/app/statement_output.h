// 加班费明细单 on paper: written as a PDF by Qt's own PDF writer, or sent to a
// printer, A4 pages as the dialog's preview shows them (the statement's rows
// walked and broken into pages, the footer of page, moment made and digest
// on each). The faces are embedded in the PDF, and its text can be selected
// and searched.
#pragma once

#include <QString>
#include <optional>

#include "statement/charts.h"
#include "statement/statement.h"

class QPrinter;

namespace app {

// Writes `statement`, with `charts` after it where given, as a PDF at
// `path`: written beside it and put in its place once complete, so that a
// failed write leaves any file of that name as it was. False where it
// cannot be written.
[[nodiscard]] bool WriteStatementPdf(const QString& path, const statement::Statement& statement,
                                     const std::optional<statement::Charts>& charts = std::nullopt);

// Prints the same pages on `printer` (its pages, copies and paper as a
// print dialog set them; another paper than A4 gets the pages scaled to
// fit). False where the printer does not take them.
[[nodiscard]] bool PrintStatement(QPrinter& printer, const statement::Statement& statement,
                                  const std::optional<statement::Charts>& charts = std::nullopt);

}  // namespace app
