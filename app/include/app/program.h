// The program's window from its first showing to the end of the start-up.
#pragma once

#include "records/outcomes.h"
#include "values/text.h"

namespace app {

class MainWindow;

// Shows the window and then starts it up (StartUp): the password prompts
// stand over a window that is already on the screen, so that a click on it
// right after the gate, while the record file is still being opened, waits
// for the window instead of landing beside it. False when the program is to
// end instead.
// `recordDirectory` holds the record file (values::DataDirectory); `cost` is
// the cost of deriving the key of a new password.
bool OpenWindow(MainWindow& window, const values::Text& recordDirectory,
                records::KeyCost cost = records::kDefaultKeyCost);

}  // namespace app
