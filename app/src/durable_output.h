// Files the dialogs write for other programs (a statement's PDF, a chart's
// PNG), written through the program's one durable replace
// (records::DurableFile): beside the chosen name, flushed, then renamed over
// it, so that a crash or a failed write never leaves a part of a file or
// loses the one that was there; a link in its place stays a link.
#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

namespace app {

// Writes the file at `path` with `write`, which gets the open file and says
// whether it wrote all of it; true once the file is in place.
[[nodiscard]] bool WriteDurably(const QString& path, const std::function<bool(QIODevice&)>& write);

}  // namespace app
