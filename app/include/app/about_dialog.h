// 关于: the program's name, version and purpose, and the libraries and data
// it uses with their licences (表格许可).
#pragma once

#include <QDialog>

namespace app {

class AboutDialog : public QDialog {
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

// The program's version, as its build names it ("1.0").
QString ProgramVersion();

}  // namespace app
