// The program entry: the working directory becomes the directory of the
// record file (values::DataDirectory: the program's own where it holds one or
// may be written, else the user's data folder), the window is built, shown
// and started up, and the event loop runs until the window is closed.
#include <QApplication>
#include <QDir>
#include <QIcon>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/start_up.h"
#include "qt_text.h"
#include "records/record_types.h"
#include "values/system.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The menu entry and the icon of an installed program.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUORVIN_APP_ID));
  QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(QUORVIN_APP_ID)));

  const values::Text dataDirectory = values::DataDirectory(records::RecordFileName());
  QDir::setCurrent(app::ToQString(dataDirectory));
  app::ConfigureApplication(application);

  app::QtDialogs dialogs;
  app::MainWindow window(dialogs);
  if (!app::OpenWindow(window, dataDirectory)) return 0;
  return application.exec();
}
