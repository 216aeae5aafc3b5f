#include "app/program.h"

#include "app/main_window.h"
#include "app/start_up.h"

namespace app {

bool OpenWindow(MainWindow& window, const values::Text& recordDirectory, records::KeyCost cost) {
  window.show();
  return StartUp(window, recordDirectory, cost);
}

}  // namespace app
