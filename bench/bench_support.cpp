/*
 * Builds benchmark record files in memory and seals them in one write, and supplies dialogs that
 * answer without a user and a temporary directory. WriteRecordFile appends one entry per day,
 * derives a key at kCheapKeys from a fresh salt and writes the sealed bytes. BenchDialogs counts
 * messages in `messages` and, in Run, counts table viewport paints in `viewPaints` by filtering
 * their events while the dialog is shown once.
 */
#include "bench_support.h"

#include <sodium.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "key_cache.h"
#include "records/record_types.h"
#include "store_format.h"
#include "values/dates.h"

namespace bench {

void WriteRecordFile(const std::filesystem::path& directory, int32_t entries) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium unavailable");
  namespace format = records::format;
  format::Body body = format::Body::Empty(records::OvertimeSchema());
  values::DateTime date = values::MakeDate(2015, 1, 1);
  // `n` counts only appended entries while `date` advances on every pass, so a skipped day does
  // not reduce the total.
  for (int32_t n = 0; n < entries; ++date) {
    const int32_t month = values::MonthOf(date);
    const int32_t day = values::DayOf(date);
    // Leaving out 2月29日 in every year keeps the free day absent, so recording it always appends a
    // new entry.
    if (month == kFreeMonth && day == kFreeDay) continue;
    // Entries as the program writes them: stamped with their date and the
    // moment of recording.
    const records::RecordStamp stamp{static_cast<int32_t>(date),
                                     values::SecondsOf(date) + 20 * 3600};
    // The first integer field cycles through 1 to 10 (n=0 gives 1, n=9 gives 10, n=10 gives 1
    // again), and the other four are zero.
    body.Append({records::TextValue(records::DayKey(date)), records::IntegerValue(n % 10 + 1),
                 records::IntegerValue(0), records::IntegerValue(0), records::IntegerValue(0),
                 records::IntegerValue(0)},
                stamp);
    ++n;
  }

  format::Protection protection;
  protection.is_protected = true;
  protection.cost = kCheapKeys;
  // A fresh random salt per file means each file's key is derived anew, using the salt and cost
  // stored in its header.
  randombytes_buf(protection.salt.data(), protection.salt.size());
  const auto key = records::DeriveKey(kPassword, protection.salt, protection.cost);
  if (key == nullptr) throw std::runtime_error("key derivation failed");
  const std::optional<format::Bytes> bytes = format::SealFile(body, protection, key->key.data());
  // SealFile gives no bytes when the body is too large, and that case is reported as an exception.
  if (!bytes) throw std::runtime_error("record file too large");

  std::ofstream out(directory / kRecordFileName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()),
            static_cast<std::streamsize>(bytes->size()));
  // The flush result is checked so that a failed write throws instead of leaving a short file
  // unnoticed.
  if (!out.flush()) throw std::runtime_error("cannot write the record file");
}

bool BenchDialogs::AskPassword(const QString&, QString& entry) {
  entry = QString::fromLatin1(kPassword);
  return true;
}

void BenchDialogs::ShowMessage(app::MessageIcon, const QString&) {
  ++messages;
}

bool BenchDialogs::Confirm(const QString&) {
  return true;
}

void BenchDialogs::ShowFatalError(const QString&) {
  ++messages;
}

namespace {

// Counts the paint events of item views' viewports.
class ViewPaintCounter : public QObject {
 public:
  explicit ViewPaintCounter(int& count) : count_(count) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only paints of a widget whose parent is an item view, that is its viewport, are counted.
    // Returning false lets the paint proceed.
    if (event->type() == QEvent::Paint && watched->parent() &&
        qobject_cast<QAbstractItemView*>(watched->parent())) {
      ++count_;
    }
    return false;
  }

 private:
  int& count_;
};

}  // namespace

int BenchDialogs::Run(QDialog& dialog) {
  ViewPaintCounter counter(viewPaints);
  for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
    view->viewport()->installEventFilter(&counter);
  }
  // Shown; the window system's first expose paints it.
  dialog.show();
  // One pass of the event loop lets the first expose paint run while the filter is installed;
  // hiding and returning Rejected then closes the dialog as if cancelled.
  QCoreApplication::processEvents();
  dialog.hide();
  return QDialog::Rejected;
}

std::optional<app::SaveChoice> BenchDialogs::ChooseSaveFile(const QString&, const QString&,
                                                            const QStringList&) {
  return std::nullopt;
}

std::optional<QString> BenchDialogs::ChooseOpenFile(const QString&, const QString&,
                                                    const QStringList&) {
  return std::nullopt;
}

std::optional<QString> BenchDialogs::ChooseFolder(const QString&, const QString&) {
  return std::nullopt;
}

bool BenchDialogs::ChoosePrinter(QPrinter&, int) {
  return false;
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvin-bench-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace bench
