#include "app/start_up.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QRadioButton>
#include <QTranslator>
#include <memory>
#include <optional>

#include "app/main_window.h"
#include "app/xp_style.h"
#include "fonts.h"
#include "qt_text.h"
#include "records/record_book.h"
#include "records/secret_text.h"
#include "values/dates.h"
#include "values/gbk.h"
#include "values/system.h"

namespace app {
namespace {

// The key of a typed password; the typed text is wiped.
records::PasswordKey KeyOf(QString& typed) {
  QByteArray utf8 = typed.toUtf8();
  typed.fill(QChar(0));
  records::PasswordKey key = records::PasswordKey::FromTyped(utf8.toStdString());
  records::WipeMemory(utf8.data(), static_cast<size_t>(utf8.size()));
  return key;
}

// The first start: the empty record file, and its password asked for twice.
records::RecordFile::CreateOutcome CreateRecordFile(Dialogs& dialogs, records::RecordFile& file) {
  return file.Create([&dialogs] {
    QString first;
    QString second;
    // Cancel leaves an entry empty.
    dialogs.AskPassword(QStringLiteral("请设置密码"), first);
    dialogs.AskPassword(QStringLiteral("确认密码"), second);
    return records::RecordFile::PasswordPair{KeyOf(first), KeyOf(second)};
  });
}

// Tells that the record file at `path` is damaged and offers the newest backup
// that opens with the password; true when the user takes it. `cancel` says
// what Cancel does.
bool OfferNewestBackup(Dialogs& dialogs, const QString& path,
                       const std::optional<records::BackupInfo>& backup, const QString& cancel) {
  const QString damaged = QStringLiteral("记录文件已损坏：") + path;
  if (!backup) {
    dialogs.ShowMessage(MessageIcon::Error,
                        damaged + QStringLiteral("\n\n没有可以用此密码打开的备份。"));
    return false;
  }
  return dialogs.Confirm(
      damaged +
      QStringLiteral("\n\n可以恢复最近的备份：%1，%2条记录。损坏的文件将改名保留，不会删除。"
                     "\n\n按“确定”恢复备份，")
          .arg(ToQString(values::DateTimeText(backup->madeAt)))
          .arg(backup->entryCount.value_or(0)) +
      cancel);
}

QString RecoveryFailed(const records::BackupInfo& backup) {
  return QStringLiteral("备份未能恢复：") + ToQString(backup.path);
}

// A record file that the typed password should open but that does not read:
// says so, and offers the newest backup that opens with the password. The
// book of the restored file, or nullptr when the user declines or there is
// no backup, so that the prompt comes back.
std::unique_ptr<records::RecordBook> OfferBackup(Dialogs& dialogs, records::RecordFile& file,
                                                 records::PasswordKey key) {
  const std::optional<records::BackupInfo> backup = file.NewestGoodBackup(key);
  if (!OfferNewestBackup(dialogs, ToQString(file.Path()), backup,
                         QStringLiteral("按“取消”重新输入密码。"))) {
    return nullptr;
  }
  records::RecordFile::Opened recovered = file.RecoverFromBackup(std::move(key), *backup);
  if (recovered.status != records::RecordFile::OpenStatus::Opened) {
    dialogs.ShowMessage(MessageIcon::Error, RecoveryFailed(*backup));
    return nullptr;
  }
  return std::move(recovered.book);
}

}  // namespace

bool OfferBackupForDamage(records::RecordBook& book, Dialogs& dialogs) {
  const std::optional<records::BackupInfo> backup = book.NewestGoodBackup();
  if (!OfferNewestBackup(dialogs, ToQString(book.Path()), backup,
                         QStringLiteral("按“取消”结束程序。"))) {
    return false;
  }
  if (!book.RecoverFromBackup(*backup)) {
    dialogs.ShowMessage(MessageIcon::Error, RecoveryFailed(*backup));
    return false;
  }
  dialogs.ShowMessage(
      MessageIcon::Information,
      QStringLiteral("已恢复最近的备份：%1，%2条记录。刚才的操作没有完成，请再做一次。")
          .arg(ToQString(values::DateTimeText(backup->madeAt)))
          .arg(backup->entryCount.value_or(0)));
  return true;
}

void ConfigureApplication(QApplication& application) {
  // Chinese for every control made from here on, whatever language the
  // environment asks for: dates, numbers, and the toolkit's own texts.
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  UseUiFonts();

  auto* translator = new QTranslator(&application);
  if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
  UseXpSilverStyle();
}

bool StartUp(MainWindow& window, const values::Text& recordDirectory, records::KeyCost cost) {
  UseXpSilverStyle();
  window.setWindowTitle(QStringLiteral("VandrelQuorvin"));
  window.CheckCategory(records::EntryCategory::G1);
  window.ShowHolidayLabel();

  Dialogs& dialogs = window.dialogs();
  records::RecordFile file(recordDirectory, cost);
  if (!file.Exists()) {
    switch (CreateRecordFile(dialogs, file)) {
      case records::RecordFile::CreateOutcome::Created:
        break;
      case records::RecordFile::CreateOutcome::CannotCreate:
        dialogs.ShowMessage(MessageIcon::Error,
                            QStringLiteral("无法创建记录文件：") + ToQString(file.Path()));
        window.close();
        return false;
      case records::RecordFile::CreateOutcome::PasswordsDiffer:
        dialogs.ShowMessage(MessageIcon::Error, QStringLiteral("两次密码输入不一致！"));
        window.close();
        return false;
    }
  }

  // The gate: the prompt comes back until the file opens or the user cancels.
  for (;;) {
    QString entry;
    if (!dialogs.AskPassword(QStringLiteral("请输入密码"), entry)) {
      window.close();
      return false;
    }
    records::PasswordKey key = KeyOf(entry);
    records::RecordFile::Opened opened = file.Open(key.Clone());
    switch (opened.status) {
      case records::RecordFile::OpenStatus::Opened:
        window.AttachRecordBook(std::move(opened.book));
        return true;
      case records::RecordFile::OpenStatus::WrongPassword:
        break;  // no message: the prompt simply comes back
      case records::RecordFile::OpenStatus::NewerVersion:
        // Neither read nor written: a later version of the program wrote it.
        dialogs.ShowMessage(MessageIcon::Error,
                            QStringLiteral("记录文件来自更新的版本：") + ToQString(file.Path()));
        window.close();
        return false;
      case records::RecordFile::OpenStatus::Damaged:
        if (std::unique_ptr<records::RecordBook> book =
                OfferBackup(dialogs, file, std::move(key))) {
          window.AttachRecordBook(std::move(book));
          return true;
        }
        break;
    }
  }
}

}  // namespace app
