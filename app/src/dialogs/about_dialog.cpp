#include "app/about_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtGlobal>

#include "dialogs/dialog_support.h"
#include "qt_text.h"
#include "records/file_names.h"

#ifndef QUORVIN_VERSION
#error "the build defines QUORVIN_VERSION, the project's version"
#endif

namespace app {
namespace {

struct Component {
  QString name;
  QString use;
  QString licence;
};

// As the installed systems' copyright files name the licences.
QList<Component> Components() {
  return {
      {QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
       QStringLiteral("窗口、控件和对话框"), QStringLiteral("LGPL-3.0 或 GPL-2.0")},
      {QStringLiteral("ICU"), QStringLiteral("Qt 的文字处理"),
       QStringLiteral("ICU 许可（MIT 式）")},
      {QStringLiteral("libsodium"), QStringLiteral("记录文件的密码和加密"), QStringLiteral("ISC")},
      {QStringLiteral("GNU C 库 iconv"), QStringLiteral("GBK 文字的转换"),
       QStringLiteral("LGPL-2.1 或更新版本")},
      {QStringLiteral("libxlsxwriter"), QStringLiteral("导出 Excel 工作簿"),
       QStringLiteral("BSD-2-Clause（另含 Zlib、MPL-2.0 等许可的部分）")},
      {QStringLiteral("chinese-days 1.5.7"), QStringLiteral("2004–2026 年的放假调休安排"),
       QStringLiteral("MIT")},
      {QStringLiteral("libnova"), QStringLiteral("农历和节气表（只用于生成）"),
       QStringLiteral("LGPL-2.0 或更新版本")},
      {QStringLiteral("AR PL UMing（文鼎 PL 细明体）"), QStringLiteral("界面文字的字体"),
       QStringLiteral("Arphic Public License")},
      {QStringLiteral("文泉驿微米黑"), QStringLiteral("标题的字体"),
       QStringLiteral("Apache-2.0 或 GPL-3.0+（附字体例外）")},
  };
}

}  // namespace

QString ProgramVersion() {
  return QStringLiteral(QUORVIN_VERSION);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  SetUpDialog(*this, QStringLiteral("对话框关于"), QStringLiteral("关于 VandrelQuorvin"));

  auto* 标签程序名 = new QLabel(QStringLiteral("VandrelQuorvin"), this);
  标签程序名->setObjectName(QStringLiteral("标签程序名"));
  QFont nameFont(QStringLiteral("黑体"));
  nameFont.setPixelSize(20);
  标签程序名->setFont(nameFont);

  auto* 标签版本 = new QLabel(QStringLiteral("版本 ") + ProgramVersion(), this);
  标签版本->setObjectName(QStringLiteral("标签版本"));

  auto* 标签程序说明 = new QLabel(this);
  标签程序说明->setObjectName(QStringLiteral("标签程序说明"));
  SetLines(*标签程序说明,
           {QStringLiteral("计算一个月的工资、加班费和请假扣款，显示当月的法定节假日和加班上限。"),
            QStringLiteral("加班和请假的记录保存在用密码加密的记录文件“%1”中。")
                .arg(ToQString(records::RecordFileName()))});

  auto* 标签许可说明 = new QLabel(QStringLiteral("本程序使用以下软件库和数据："), this);
  标签许可说明->setObjectName(QStringLiteral("标签许可说明"));

  const QList<Component> components = Components();
  auto* 表格许可 = new QTableWidget(int(components.size()), 3, this);
  表格许可->setObjectName(QStringLiteral("表格许可"));
  表格许可->setAccessibleName(QStringLiteral("软件库和数据的许可证"));
  表格许可->setHorizontalHeaderLabels(
      {QStringLiteral("名称"), QStringLiteral("用途"), QStringLiteral("许可证")});
  for (int row = 0; row < components.size(); ++row) {
    const Component& c = components[row];
    int column = 0;
    for (const QString& text : {c.name, c.use, c.licence}) {
      auto* item = new QTableWidgetItem(text);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      表格许可->setItem(row, column++, item);
    }
  }
  表格许可->setEditTriggers(QAbstractItemView::NoEditTriggers);
  表格许可->setSelectionMode(QAbstractItemView::NoSelection);
  // Tab reaches the table, where the arrow keys move from cell to cell for
  // a screen reader; Tab leaves it again.
  表格许可->setTabKeyNavigation(false);
  表格许可->setWordWrap(false);
  表格许可->verticalHeader()->hide();
  表格许可->horizontalHeader()->setHighlightSections(false);
  表格许可->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  表格许可->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QFontMetrics metrics(表格许可->font());
  表格许可->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
  表格许可->resizeColumnsToContents();
  // The whole table in view, without scrolling.
  int width = 2 * 表格许可->frameWidth();
  for (int c = 0; c < 3; ++c) {
    表格许可->horizontalHeader()->resizeSection(c,
                                                表格许可->horizontalHeader()->sectionSize(c) + 12);
    width += 表格许可->horizontalHeader()->sectionSize(c);
  }
  const int height = 2 * 表格许可->frameWidth() +
                     表格许可->horizontalHeader()->sizeHint().height() +
                     表格许可->verticalHeader()->defaultSectionSize() * int(components.size());
  表格许可->setFixedSize(width, height);

  auto* 按钮确定 = new QPushButton(QStringLiteral("确定"), this);
  按钮确定->setObjectName(QStringLiteral("按钮确定"));
  按钮确定->setDefault(true);
  按钮确定->setFocus();
  connect(按钮确定, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(按钮确定);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(标签程序名);
  layout->addWidget(标签版本);
  layout->addSpacing(6);
  layout->addWidget(标签程序说明);
  layout->addSpacing(6);
  layout->addWidget(标签许可说明);
  layout->addWidget(表格许可);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace app
