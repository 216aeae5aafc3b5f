// Program start: the application-wide settings and the window's start-up.
#pragma once

#include "app/dialogs.h"
#include "records/outcomes.h"
#include "values/text.h"

class QApplication;

namespace records {
class RecordBook;
}

namespace app {

class MainWindow;

// Fonts, the Chinese texts of the toolkit's own dialogs, and the control style.
void ConfigureApplication(QApplication& application);

// Runs once the window exists: the style, the caption, the default category
// and the month's holidays; then the record file in `recordDirectory` (the
// working directory, values::DataDirectory) is created with its password at
// the first start, and the password is asked for until the file opens with
// it. False when the program is to end instead: Cancel at the password
// prompt, two different passwords at the first start, or a record file that
// cannot be created.
// `cost` is the cost of deriving the key of a new password.
bool StartUp(MainWindow& window, const values::Text& recordDirectory,
             records::KeyCost cost = records::kDefaultKeyCost);

// Damage that an action found in the record file while the program runs,
// told as the gate tells it: "记录文件已损坏：" with the path, and the newest
// backup that opens with the session's password, which OK puts in its place
// (the damaged file renamed beside it, never deleted). True when the backup
// is in place and the session goes on with it; false when there is none,
// the user declines or it cannot be put in place: the program then ends.
bool OfferBackupForDamage(records::RecordBook& book, Dialogs& dialogs);

}  // namespace app
