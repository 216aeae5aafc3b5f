#include "app/main_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "app/about_dialog.h"
#include "app/accessibility.h"
#include "app/archive_flow.h"
#include "app/backup_dialog.h"
#include "app/export_dialog.h"
#include "app/fonts.h"
#include "app/history_dialog.h"
#include "app/qt_text.h"
#include "app/start_up.h"
#include "app/work_calendar_dialog.h"
#include "app/xp_style.h"
#include "calendar/holidays.h"
#include "calendar/month_limits.h"
#include "pay/pay.h"
#include "values/dates.h"
#include "values/fatal.h"
#include "values/numbers.h"

namespace app {
namespace {

constexpr QColor kRed{255, 0, 0};

QString TableText(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// What a screen reader says of a control that an action writes: a label's
// text, or an edit box's caption and text.
QString SpokenText(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (const auto* box = qobject_cast<const QLineEdit*>(w)) {
    QAccessibleInterface* spoken =
        QAccessible::queryAccessibleInterface(const_cast<QLineEdit*>(box));
    return (spoken ? spoken->text(QAccessible::Name) : QString()) + box->text();
  }
  return QString();
}

// Full-width punctuation that ends a line may be set half-width, as
// Chinese typesetting does at a line's end.
bool IsCompressiblePunctuation(QChar c) {
  return c == u'：' || c == u'，' || c == u'。' || c == u'；' || c == u'、' || c == u'！' ||
         c == u'？';
}

// The last column that a character inks within its advance, as drawn.
int InkRight(const QFont& font, QChar c) {
  static QHash<QString, int> known;
  const QString key = font.key() + c;
  if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
  const QFontMetrics metrics(font);
  QImage glyph(metrics.horizontalAdvance(c) + 8, metrics.height() + 8,
               QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  {
    QPainter painter(&glyph);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(0, 4 + metrics.ascent(), QString(c));
  }
  int right = -1;
  for (int y = 0; y < glyph.height(); ++y) {
    for (int x = glyph.width() - 1; x > right; --x) {
      if (qAlpha(glyph.pixel(x, y)) != 0) right = x;
    }
  }
  known.insert(key, right);
  return right;
}

// A label drawn as text only: the window's background shows through, and
// the text stands on one line, vertically centred in the label's contents.
// Where a left-aligned text ends in full-width punctuation that would be cut
// off, the punctuation is drawn up to half a character closer, so that all
// of it shows.
class TransparentLabel : public QLabel {
 public:
  TransparentLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text takes the label's own text colour, whatever the background.
    setForegroundRole(QPalette::WindowText);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    painter.setClipRect(area);
    const int flags = int(alignment()) | Qt::TextSingleLine;
    const QString all = text();
    const int pull = PunctuationPull(all, area.width());
    if (pull == 0) {
      painter.drawText(area, flags, all);
      return;
    }
    const QString head = all.left(all.size() - 1);
    painter.drawText(area, flags, head);
    const int x = QFontMetrics(font()).horizontalAdvance(head) - pull;
    painter.drawText(area.adjusted(x, 0, 0, 0), flags, all.right(1));
  }

 private:
  // How far the last character is drawn to the left of its place.
  int PunctuationPull(const QString& all, int width) const {
    if (all.isEmpty() || !(alignment() & Qt::AlignLeft)) return 0;
    const QChar last = all.back();
    if (!IsCompressiblePunctuation(last)) return 0;
    const QFontMetrics metrics(font());
    const int advance = metrics.horizontalAdvance(last);
    const int inkEnd = metrics.horizontalAdvance(all) - advance + InkRight(font(), last) + 1;
    if (inkEnd <= width) return 0;
    return std::min(inkEnd - width, advance / 2);
  }
};

// Text cut into the background: drawn in white, then in black one pixel to
// the right and down.
class EngravedLabel : public TransparentLabel {
 public:
  using TransparentLabel::TransparentLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    const QRect box = contentsRect();
    painter.setPen(Qt::white);
    painter.drawText(box, alignment(), text());
    painter.setPen(Qt::black);
    painter.drawText(box.translated(1, 1), alignment(), text());
  }
};

// The title: centred, with its underline kept inside the label even where
// the face's line spacing is taller than its character height.
class TitleLabel : public TransparentLabel {
 public:
  using TransparentLabel::TransparentLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFont plain = font();
    plain.setUnderline(false);
    painter.setFont(plain);
    const QFontMetrics metrics(plain);
    const int textWidth = metrics.horizontalAdvance(text());
    const int x = (width() - textWidth) / 2;
    const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(x, baseline, text());
    const int underline = std::min(baseline + metrics.underlinePos(), height() - 1);
    painter.drawLine(x, underline, x + textWidth - 1, underline);
  }
};

// The date box: Tab leaves it, as it leaves any other control; the arrow
// keys move between its year, month and day.
class DateBox : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }
};

QDate ToQDate(values::DateTime d) {
  return QDate(values::YearOf(d), values::MonthOf(d), values::DayOf(d));
}

// Keeps the window's shortcuts while an edit box has the keyboard: a box
// claims some Ctrl keys for itself (on X11 Ctrl+E moves to the line's end),
// which would take them from the window.
class ShortcutKeeper : public QObject {
 public:
  explicit ShortcutKeeper(QWidget* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* action : window_->actions()) {
      if (action->isEnabled() && !action->shortcut().isEmpty() &&
          action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
        event->ignore();  // not the box's: the window's shortcut runs
        return true;
      }
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

// A notification that only a screen reader perceives: it has no size and
// draws nothing; each announcement shows it anew with the text as its name,
// which a reader speaks wherever the keyboard is.
class ResultAnnouncer : public QWidget {
 public:
  explicit ResultAnnouncer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("结果播报"));
    setProperty(kAccessibleRoleProperty, int(QAccessible::Notification));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
  }

  void Announce(const QString& text) {
    hide();
    setAccessibleName(text);
    show();
  }
};

namespace {

int64_t SteadyMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, WindowHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      dialogs_(dialogs),
      hooks_(std::move(hooks)) {
  if (!hooks_.steadyMs) hooks_.steadyMs = SteadyMs;
  if (!hooks_.endProcess) hooks_.endProcess = [](int status) { std::exit(status); };
  UseAccessibleRoles();
  setObjectName(QStringLiteral("MainWindow"));
  setProperty(kAccessibleRoleProperty, int(QAccessible::Window));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setFixedSize(layout::kWindowSize);
  move(layout::kWindowPlace);
  SetOutline();
  BuildControls();
  ConnectActions();
  BuildMenu();
  // No control has the keyboard at first, so that a stray key changes
  // nothing; Tab goes to the first box.
  setFocus(Qt::OtherFocusReason);

  dateCatchUp_.setSingleShot(true);
  dateCatchUp_.setInterval(ChangeReportGate::kQuietMs + 20);
  connect(&dateCatchUp_, &QTimer::timeout, this, [this] { CatchUpDate(); });
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::BuildControl(const layout::Control& c, QWidget* parent) {
  const QString text = TableText(c.text);
  QWidget* w = nullptr;
  switch (c.kind) {
    case layout::Kind::Label: {
      QLabel* label = nullptr;
      if (c.look & layout::kTitle) {
        label = new TitleLabel(text, parent);
        QFont titleFont(QStringLiteral("黑体"));
        titleFont.setPixelSize(20);
        titleFont.setWeight(QFont::Normal);
        titleFont.setUnderline(true);
        label->setFont(titleFont);
      } else if (c.look & layout::kEngraved) {
        label = new EngravedLabel(text, parent);
        label->setFont(UiFont(56));
      } else {
        label = new TransparentLabel(text, parent);
        if (c.look & layout::kSmallFont) label->setFont(UiFont(12));
      }
      if (c.look & layout::kCentred) label->setAlignment(Qt::AlignCenter);
      if (c.look & layout::kRed) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, kRed);
        label->setPalette(p);
      }
      w = label;
      break;
    }
    case layout::Kind::EditBox: {
      auto* box = new QLineEdit(text, parent);
      box->setTextMargins(0, 0, 0, 0);
      box->installEventFilter(this);
      if (c.look & layout::kCentred) box->setAlignment(Qt::AlignCenter);
      w = box;
      break;
    }
    case layout::Kind::PushButton: {
      auto* button = new QPushButton(text, parent);
      button->setAutoDefault(false);
      w = button;
      break;
    }
    case layout::Kind::RadioButton: {
      auto* radio = new QRadioButton(text, parent);
      radio->setProperty(kCentredTextProperty, bool(c.look & layout::kCentred));
      w = radio;
      break;
    }
    case layout::Kind::DateBox: {
      auto* date = new DateBox(parent);
      date->setLocale(QLocale(QLocale::Chinese, QLocale::China));
      // The long date of a Chinese desktop: 2024年2月10日.
      date->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
      date->setCalendarPopup(true);
      date->setDate(ToQDate(values::CurrentDate()));
      w = date;
      break;
    }
  }
  w->setObjectName(TableText(c.name));
  w->setGeometry(c.box.translated(-parent->mapTo(this, QPoint(0, 0))));
  if (!c.spokenName.empty()) w->setAccessibleName(TableText(c.spokenName));
  return w;
}

void MainWindow::BuildControls() {
  // The radio buttons share a parent of their own, which a screen reader
  // announces as their group; it covers just their boxes, so they stay in
  // their places, and it draws nothing.
  QRect groupBox;
  for (const layout::Control& c : layout::kControls) {
    if (c.kind == layout::Kind::RadioButton) groupBox |= c.box;
  }
  auto* group = new QWidget(this);
  group->setObjectName(QStringLiteral("分组框记录类别"));
  group->setProperty(kAccessibleRoleProperty, int(QAccessible::Grouping));
  group->setGeometry(groupBox);
  group->setAccessibleName(TableText(layout::kCategoryGroupName));
  categoryGroup_ = group;

  for (const layout::Control& c : layout::kControls) {
    QWidget* parent = c.kind == layout::Kind::RadioButton ? group : this;
    QWidget* w = BuildControl(c, parent);
    if (c.kind == layout::Kind::RadioButton) group->raise();
    if (!c.caption.empty()) {
      // The caption names its box for a screen reader.
      findChild<QLabel*>(TableText(c.caption))->setBuddy(w);
    }
  }
  // Where two labels' boxes overlap, each draws its text in the part of its
  // box that the other leaves free: of two labels one above the other,
  // neither draws in the shared band; of two side by side, the left one
  // ends where the right one begins.
  for (const layout::Control& c : layout::kControls) {
    if (c.kind != layout::Kind::Label || (c.look & layout::kEngraved)) continue;
    QRect free = c.box;
    for (const layout::Control& other : layout::kControls) {
      if (&other == &c || other.kind != layout::Kind::Label || (other.look & layout::kEngraved) ||
          !other.box.intersects(c.box)) {
        continue;
      }
      const QRect shared = other.box & c.box;
      if (shared.width() <= shared.height()) {
        if (other.box.left() > c.box.left())
          free.setRight(std::min(free.right(), other.box.left() - 1));
      } else if (other.box.top() > c.box.top()) {
        free.setBottom(std::min(free.bottom(), other.box.top() - 1));
      } else if (other.box.top() < c.box.top()) {
        free.setTop(std::max(free.top(), other.box.bottom() + 1));
      }
    }
    if (free != c.box) {
      findChild<QLabel*>(TableText(c.name))
          ->setContentsMargins(free.left() - c.box.left(), free.top() - c.box.top(),
                               c.box.right() - free.right(), c.box.bottom() - free.bottom());
    }
  }

  announcer_ = new ResultAnnouncer(this);

  const auto Bind = [this](auto*& member, const char* name) {
    member = findChild<std::remove_reference_t<decltype(member)>>(QString::fromUtf8(name));
    Q_ASSERT(member);
  };

  Bind(编辑框正常工作时间工资, "编辑框正常工作时间工资");
  Bind(编辑框考核岗位津贴, "编辑框考核岗位津贴");
  Bind(编辑框职务津贴, "编辑框职务津贴");
  Bind(编辑框地区津贴, "编辑框地区津贴");
  Bind(编辑框事假旷工时数, "编辑框事假旷工时数");
  Bind(编辑框病假时数, "编辑框病假时数");
  Bind(编辑框住房公积金代扣, "编辑框住房公积金代扣");
  Bind(编辑框伙食代扣, "编辑框伙食代扣");
  Bind(编辑框住宿费代扣, "编辑框住宿费代扣");
  Bind(编辑框G1加班小时, "编辑框G1加班小时");
  Bind(编辑框G2加班小时, "编辑框G2加班小时");
  Bind(编辑框G3加班小时, "编辑框G3加班小时");
  Bind(编辑框技能津贴, "编辑框技能津贴");
  Bind(编辑框夜班津贴, "编辑框夜班津贴");
  Bind(编辑框特殊岗位津贴, "编辑框特殊岗位津贴");
  Bind(编辑框加班小时, "编辑框加班小时");
  Bind(日期框1, "日期框1");
  Bind(单选框G1, "单选框G1");
  Bind(单选框G2, "单选框G2");
  Bind(单选框G3, "单选框G3");
  Bind(单选框事假, "单选框事假");
  Bind(单选框病假, "单选框病假");
  Bind(按钮加班记录, "按钮加班记录");
  Bind(按钮删除, "按钮删除");
  Bind(按钮读取数据库, "按钮读取数据库");
  Bind(按钮结果输出, "按钮结果输出");
  Bind(按钮刷新, "按钮刷新");
  Bind(按钮退出, "按钮退出");
  Bind(透明标签17, "透明标签17");
  Bind(标签G1工资, "标签G1工资");
  Bind(标签G2工资, "标签G2工资");
  Bind(标签G3工资, "标签G3工资");
  Bind(标签加班费总和, "标签加班费总和");
  Bind(标签事假病假减项, "标签事假病假减项");
  Bind(标签应发工资, "标签应发工资");
  Bind(标签实发工资, "标签实发工资");
  Bind(标签正常班时薪, "标签正常班时薪");
  Bind(标签正常班日薪, "标签正常班日薪");
  Bind(标签10小时日薪, "标签10小时日薪");
  Bind(标签G1时薪, "标签G1时薪");
  Bind(标签G2时薪, "标签G2时薪");
  Bind(标签G3时薪, "标签G3时薪");
  Bind(标签本月G1最多时数, "标签本月G1最多时数");
  Bind(标签本月G2最多时数, "标签本月G2最多时数");
  Bind(标签G3最多时数, "标签G3最多时数");
  Bind(标签本月最多加班时数, "标签本月最多加班时数");
  Bind(标签加班总小时, "标签加班总小时");
  Bind(标签本月节日, "标签本月节日");
  Bind(标签当前统计到的加班日期, "标签当前统计到的加班日期");
  // The holiday label shows its tooltip (the month under the law in force);
  // a press on it still moves the window, as on the background.
  标签本月节日->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void MainWindow::ConnectActions() {
  connect(日期框1, &QDateEdit::dateChanged, this, [this] { OnDateChanged(); });

  const std::vector<const QWidget*> results = {
      标签G1工资,     标签G2工资,           标签G3工资,     标签加班费总和,     标签事假病假减项,
      标签应发工资,   标签实发工资,         标签正常班时薪, 标签正常班日薪,     标签10小时日薪,
      标签G1时薪,     标签G2时薪,           标签G3时薪,     标签本月G1最多时数, 标签本月G2最多时数,
      标签G3最多时数, 标签本月最多加班时数, 标签加班总小时, 标签本月节日};
  const std::vector<const QWidget*> totals = {编辑框G1加班小时, 编辑框G2加班小时,
                                              编辑框G3加班小时, 编辑框事假旷工时数,
                                              编辑框病假时数,   标签当前统计到的加班日期};
  std::vector<const QWidget*> both = totals;
  both.insert(both.end(), results.begin(), results.end());

  connect(按钮结果输出, &QPushButton::clicked, this, [this, results] {
    RunAnnounced([this] { RunAction([this] { ShowResults(); }); }, results);
  });
  connect(按钮读取数据库, &QPushButton::clicked, this, [this, totals] {
    RunAnnounced([this] { RunAction([this] { ReadMonthTotals(); }); }, totals);
  });
  connect(按钮刷新, &QPushButton::clicked, this,
          [this, both] { RunAnnounced([this] { RunAction([this] { Refresh(); }); }, both); });
  connect(按钮加班记录, &QPushButton::clicked, this,
          [this] { RunAction([this] { RecordEntry(); }); });
  connect(按钮删除, &QPushButton::clicked, this,
          [this] { RunAction([this] { DeleteLastEntry(); }); });
  connect(按钮退出, &QPushButton::clicked, this, [this] { close(); });
}

void MainWindow::BuildMenu() {
  struct Item {
    QAction*& action;
    const char16_t* name;
    const char16_t* text;
    QKeySequence keys;
    void (MainWindow::*run)();
  };
  const Item items[] = {
      {菜单加班明细, u"菜单加班明细", u"加班明细…", QKeySequence(Qt::CTRL | Qt::Key_H),
       &MainWindow::OpenHistory},
      {菜单工作日历, u"菜单工作日历", u"工作日历…", QKeySequence(Qt::CTRL | Qt::Key_L),
       &MainWindow::OpenWorkCalendar},
      {菜单导出记录, u"菜单导出记录", u"导出记录…", QKeySequence(Qt::CTRL | Qt::Key_E),
       &MainWindow::ExportRecords},
      {菜单备份与恢复, u"菜单备份与恢复", u"备份与恢复…", QKeySequence(Qt::CTRL | Qt::Key_B),
       &MainWindow::OpenBackups},
      {菜单归档往年记录, u"菜单归档往年记录", u"归档往年记录…", QKeySequence(),
       &MainWindow::ArchivePastYears},
      {菜单关于, u"菜单关于", u"关于", QKeySequence(), &MainWindow::ShowAbout},
  };
  for (const Item& item : items) {
    item.action = new QAction(QString::fromUtf16(item.text), this);
    item.action->setObjectName(QString::fromUtf16(item.name));
    item.action->setShortcut(item.keys);
    item.action->setShortcutContext(Qt::WindowShortcut);
    connect(item.action, &QAction::triggered, this,
            [this, run = item.run] { RunAction([this, run] { (this->*run)(); }); });
    addAction(item.action);
  }

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("右键菜单"));
  menu_->addAction(菜单加班明细);
  menu_->addAction(菜单工作日历);
  menu_->addSeparator();
  menu_->addAction(菜单导出记录);
  menu_->addAction(菜单备份与恢复);
  menu_->addAction(菜单归档往年记录);
  menu_->addSeparator();
  menu_->addAction(菜单关于);

  auto* keeper = new ShortcutKeeper(this);
  for (QLineEdit* box : findChildren<QLineEdit*>()) box->installEventFilter(keeper);
  日期框1->installEventFilter(keeper);
}

void MainWindow::OpenHistory() {
  HistoryDialog dialog(ReadHistory(Book()), dialogs_, this);
  dialogs_.Run(dialog);
}

void MainWindow::OpenWorkCalendar() {
  records::RecordBook& book = Book();
  const std::vector<records::Entry> entries = book.Entries();
  const std::vector<int32_t> archived = book.ArchivedYears();
  // An archive is read the first time one of its months is shown; one that
  // does not read shows no entries.
  auto entriesOfYear = [&book, archived](int32_t year) -> std::vector<records::Entry> {
    if (!std::binary_search(archived.begin(), archived.end(), year)) return {};
    try {
      return book.ArchivedEntries(year).value_or(std::vector<records::Entry>{});
    } catch (const values::FatalError&) {
      return {};
    }
  };
  const values::DateTime picked = PickedDate();
  WorkCalendarDialog dialog(values::YearOf(picked), values::MonthOf(picked), entries, hourlyRate_,
                            entriesOfYear, this);
  dialogs_.Run(dialog);
}

void MainWindow::ExportRecords() {
  const HistorySource source = ReadHistory(Book());
  ExportDialog dialog(source.history, history::Filter{}, std::nullopt, dialogs_, this);
  dialogs_.Run(dialog);
}

void MainWindow::OpenBackups() {
  BackupDialog dialog(Book(), dialogs_, this);
  dialogs_.Run(dialog);
  dialog.RethrowFailure();
}

void MainWindow::ArchivePastYears() {
  app::ArchivePastYears(Book(), dialogs_);
}

void MainWindow::ShowAbout() {
  AboutDialog dialog(this);
  dialogs_.Run(dialog);
}

void MainWindow::RunAnnounced(const std::function<void()>& action,
                              const std::vector<const QWidget*>& outputs) {
  QStringList before;
  for (const QWidget* w : outputs) before << SpokenText(w);
  action();
  QStringList changed;
  QStringList all;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const QString now = SpokenText(outputs[i]);
    if (now.isEmpty()) continue;
    all << now;
    if (now != before[int(i)]) changed << now;
  }
  // The texts that changed; when none did, all of them, so that the click
  // is answered.
  announcer_->Announce((changed.isEmpty() ? all : changed).join(QStringLiteral("，")));
}

void MainWindow::CheckCategory(records::EntryCategory category) {
  QRadioButton* const buttons[records::kCategoryCount] = {单选框G1, 单选框G2, 单选框G3, 单选框事假,
                                                          单选框病假};
  buttons[static_cast<int>(category)]->setChecked(true);
}

values::DateTime MainWindow::PickedDate() const {
  const QDate d = 日期框1->date();
  return values::MakeDate(d.year(), d.month(), d.day());
}

void MainWindow::ShowResults() {
  透明标签17->hide();
  UpdateMonthLimits();

  auto text = [](const QLineEdit* e) { return ToGbk(e->text()); };
  pay::PayInputs in;
  in.wage = text(编辑框正常工作时间工资);
  in.postAllowance = text(编辑框考核岗位津贴);
  in.positionAllowance = text(编辑框职务津贴);
  in.regionalAllowance = text(编辑框地区津贴);
  in.g1Hours = text(编辑框G1加班小时);
  in.g2Hours = text(编辑框G2加班小时);
  in.g3Hours = text(编辑框G3加班小时);
  in.personalLeaveHours = text(编辑框事假旷工时数);
  in.sickLeaveHours = text(编辑框病假时数);
  in.nightShiftAllowance = text(编辑框夜班津贴);
  in.specialPostAllowance = text(编辑框特殊岗位津贴);
  in.skillAllowance = text(编辑框技能津贴);
  in.housingFund = text(编辑框住房公积金代扣);
  in.meals = text(编辑框伙食代扣);
  in.lodging = text(编辑框住宿费代扣);

  const pay::PayLabelTexts texts = pay::ComputePayLabels(in);
  hourlyRate_ = pay::HourlyRate(in);
  QLabel* const labels[pay::kPayLabelCount] = {
      标签G1工资,     标签G2工资,     标签G3工资,     标签加班费总和, 标签事假病假减项,
      标签正常班时薪, 标签正常班日薪, 标签10小时日薪, 标签应发工资,   标签实发工资,
      标签G1时薪,     标签G2时薪,     标签G3时薪};
  for (std::size_t i = 0; i < pay::kPayLabelCount; ++i) labels[i]->setText(ToQString(texts[i]));
}

void MainWindow::RunAction(const std::function<void()>& action) {
  try {
    action();
  } catch (const values::FatalError& error) {
    // Damage found on the way is told as at the gate; with a backup in its
    // place the session goes on, else the program ends as with any file that
    // no longer opens.
    if (book_ && book_->FoundDamage() && OfferBackupForDamage(*book_, dialogs_)) return;
    if (book_ && book_->FoundNewerVersion()) {
      // A later version of the program wrote the file meanwhile: it is left
      // as it is, and the program ends as at the gate.
      dialogs_.ShowMessage(MessageIcon::Error,
                           QStringLiteral("记录文件来自更新的版本：") + ToQString(book_->Path()));
    } else {
      dialogs_.ShowFatalError(FatalErrorText(error.code(), ToQString(error.message())));
    }
    WipeSecrets();
    hooks_.endProcess(-1);
  }
}

void MainWindow::UpdateMonthLimits() {
  const values::DateTime date = PickedDate();
  const calendar::MonthLimitTexts limits = calendar::ComputeMonthLimits(
      date, ToGbk(编辑框G1加班小时->text()), ToGbk(编辑框G2加班小时->text()),
      ToGbk(编辑框G3加班小时->text()), countedMonthText);
  标签本月G1最多时数->setText(ToQString(limits.g1Ceiling));
  标签本月G2最多时数->setText(ToQString(limits.g2Ceiling));
  标签加班总小时->setText(ToQString(limits.hoursSoFar));
  标签G3最多时数->setText(ToQString(limits.g3Ceiling));
  标签本月最多加班时数->setText(ToQString(limits.totalCeiling));
  标签本月节日->setText(ToQString(limits.holidayLabel));
  标签本月节日->setToolTip(HolidayLabelTooltip(date));
  limitsDate_ = date;
}

void MainWindow::AttachRecordBook(std::unique_ptr<records::RecordBook> book) {
  book_ = std::move(book);
}

records::RecordBook& MainWindow::Book() {
  // Before the gate no file is open, as for any action without one.
  if (!book_) throw records::NoCurrentFileError();
  return *book_;
}

void MainWindow::WipeSecrets() {
  book_.reset();
}

void MainWindow::ShowNotSaved(records::StoreFailure failure) {
  dialogs_.ShowMessage(MessageIcon::Error, QStringLiteral("记录未能保存：") +
                                               ToQString(records::StoreFailureText(failure)));
}

std::optional<records::EntryCategory> MainWindow::SelectedCategory() const {
  const QRadioButton* const buttons[records::kCategoryCount] = {单选框G1, 单选框G2, 单选框G3,
                                                                单选框事假, 单选框病假};
  for (int i = 0; i < records::kCategoryCount; ++i) {
    if (buttons[i]->isChecked()) return static_cast<records::EntryCategory>(i);
  }
  return std::nullopt;
}

void MainWindow::ReadMonthTotals() {
  countedMonthText = values::NumberToText(values::MonthOf(PickedDate()));
  const records::MonthTotals totals = Book().Totals(countedMonthText);
  标签当前统计到的加班日期->setText(QStringLiteral("当前加班统计到：") + ToQString(totals.lastKey));
  QLineEdit* const boxes[records::kCategoryCount] = {
      编辑框G1加班小时, 编辑框G2加班小时, 编辑框G3加班小时, 编辑框事假旷工时数, 编辑框病假时数};
  for (int i = 0; i < records::kCategoryCount; ++i) {
    boxes[i]->setText(QString::number(totals.hours[i]));
  }
}

void MainWindow::Refresh() {
  ReadMonthTotals();
  ShowResults();
}

void MainWindow::RecordEntry() {
  const records::RecordResult result =
      Book().Record(PickedDate(), ToGbk(编辑框加班小时->text()), SelectedCategory());
  switch (result.outcome) {
    case records::RecordOutcome::BadHours:
      编辑框加班小时->clear();
      dialogs_.ShowMessage(MessageIcon::Error, QStringLiteral("请输入1-10之间的整数！"));
      break;
    case records::RecordOutcome::AlreadyRecorded:
      dialogs_.ShowMessage(MessageIcon::Information, QStringLiteral("今天已经记录过了。"));
      break;
    case records::RecordOutcome::NotSaved:
      ShowNotSaved(result.failure);
      break;
    case records::RecordOutcome::Recorded:
      标签当前统计到的加班日期->setText(QStringLiteral("当前加班统计到：") +
                                        ToQString(result.lastKey));
      break;
  }
}

void MainWindow::DeleteLastEntry() {
  const values::Text key = Book().LastKey();
  if (!dialogs_.Confirm(QStringLiteral("确认要删除") + ToQString(key) +
                        QStringLiteral("的加班记录！"))) {
    return;
  }
  if (const records::StoreResult deleted = Book().DeleteLast(); !deleted) {
    ShowNotSaved(deleted.failure);  // the file, the boxes and the labels stay as they were
    return;
  }
  Refresh();
}

void MainWindow::ShowHolidayLabel() {
  标签本月节日->setText(ToQString(calendar::HolidayLabelText(PickedDate())));
  标签本月节日->setToolTip(HolidayLabelTooltip(PickedDate()));
}

void MainWindow::OnDateChanged() {
  if (!dateGate_.Admit(hooks_.steadyMs())) {
    dateCatchUp_.start();
    return;
  }
  UpdateMonthLimits();
  dateGate_.Finished(hooks_.steadyMs());
}

void MainWindow::CatchUpDate() {
  if (PickedDate() != limitsDate_) OnDateChanged();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    box->clear();  // ClearOnClick
  }
  if (watched == 编辑框加班小时 && event->type() == QEvent::KeyPress) {
    // The hours box takes only digits and "-" from the keyboard; pasting is
    // not filtered.
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    const auto allowed = [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; };
    if (!typed.isEmpty() && typed.at(0).isPrint() &&
        !std::all_of(typed.begin(), typed.end(), allowed)) {
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SetOutline();
}

void MainWindow::SetOutline() {
  // A rounded rectangle whose corner ellipse is r x r.
  const int r = std::min(width() / 5, height() / 5);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()), r / 2.0, r / 2.0);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // A window manager moves the window best; without one, follow the mouse.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (dragOffset_ && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPosition().toPoint() - *dragOffset_);
  }
  QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  dragOffset_.reset();
  QWidget::mouseReleaseEvent(event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // A right click opens the menu on bare background only (the transparent
  // labels let it through); a control without a menu of its own passes the
  // event up here and gets none. From the keyboard (the menu key) it opens
  // wherever the keyboard is, unless the control has its own.
  if (event->reason() == QContextMenuEvent::Mouse) {
    QWidget* at = childAt(event->pos());
    if (at && at != categoryGroup_) {
      event->ignore();
      return;
    }
  }
  menu_->popup(event->globalPos());
  event->accept();
}

}  // namespace app
