// Every control of the main window: its name, kind, place, size, initial
// text and look, in one table that the window is built from and that the
// layout test reads.
#pragma once

#include <QRect>
#include <cstddef>
#include <string_view>

namespace app::layout {

enum class Kind { EditBox, Label, PushButton, RadioButton, DateBox };

enum Look : unsigned {
  kPlain = 0,
  kRed = 1u << 0,        // text in RGB(255, 0, 0)
  kSmallFont = 1u << 1,  // 12-pixel character height, the default face
  kCentred = 1u << 2,    // text centred in its box (in the room right of a radio indicator)
  kTitle = 1u << 3,      // "黑体", 20-pixel character height, underlined
  kEngraved = 1u << 4,   // 56-pixel character height, drawn white and then black one pixel off
};

struct Control {
  std::u16string_view name;
  Kind kind;
  QRect box;  // in window coordinates
  // The initial text; for the date box none (it starts on today).
  std::u16string_view text;
  unsigned look = kPlain;
  // An edit box's caption label, which also names it for a screen reader.
  std::u16string_view caption = {};
  // What a screen reader calls a control that has no caption label.
  std::u16string_view spokenName = {};
};

// The window's size; its place on the screen is kWindowPlace.
inline constexpr QSize kWindowSize{751, 313};
inline constexpr QPoint kWindowPlace{50, 50};

// The radio buttons form one group that a screen reader announces by this name.
inline constexpr std::u16string_view kCategoryGroupName = u"记录类别";

// In the order of the keyboard's Tab key (left column, right column, the
// buttons under them, then the record row), which is also the order in
// which the controls are stacked: a later control lies above an earlier one.
inline constexpr Control kControls[] = {
    {u"透明标签24", Kind::Label, {6, 10, 224, 20}, u"Quorvin1.0版", kTitle | kCentred},

    {u"透明标签1", Kind::Label, {16, 54, 100, 16}, u"正常工作时间工资："},
    {u"编辑框正常工作时间工资", Kind::EditBox, {122, 55, 37, 13}, u"1820", kPlain, u"透明标签1"},
    {u"透明标签2", Kind::Label, {16, 79, 100, 16}, u"考核岗位津贴："},
    {u"编辑框考核岗位津贴", Kind::EditBox, {122, 80, 37, 13}, u"200", kPlain, u"透明标签2"},
    {u"透明标签3", Kind::Label, {16, 104, 100, 16}, u"职务津贴："},
    {u"编辑框职务津贴", Kind::EditBox, {122, 105, 37, 13}, u"0", kPlain, u"透明标签3"},
    {u"透明标签4", Kind::Label, {16, 129, 100, 16}, u"地区津贴："},
    {u"编辑框地区津贴", Kind::EditBox, {122, 130, 37, 13}, u"0", kPlain, u"透明标签4"},
    {u"透明标签5", Kind::Label, {16, 154, 100, 16}, u"事假旷工时数："},
    {u"编辑框事假旷工时数", Kind::EditBox, {122, 155, 37, 13}, u"0", kPlain, u"透明标签5"},
    {u"透明标签6", Kind::Label, {16, 179, 100, 16}, u"病假时数："},
    {u"编辑框病假时数", Kind::EditBox, {122, 180, 37, 13}, u"0", kPlain, u"透明标签6"},
    {u"透明标签7", Kind::Label, {16, 204, 100, 16}, u"住房公积金代扣："},
    {u"编辑框住房公积金代扣", Kind::EditBox, {122, 205, 37, 13}, u"175", kPlain, u"透明标签7"},
    {u"透明标签8", Kind::Label, {16, 229, 100, 16}, u"伙食代扣："},
    {u"编辑框伙食代扣", Kind::EditBox, {122, 230, 37, 13}, u"300", kPlain, u"透明标签8"},
    {u"透明标签9", Kind::Label, {16, 260, 100, 16}, u"住宿费代扣："},
    {u"编辑框住宿费代扣", Kind::EditBox, {122, 261, 37, 13}, u"0", kPlain, u"透明标签9"},

    {u"透明标签10", Kind::Label, {177, 54, 77, 16}, u"G1加班小时："},
    {u"编辑框G1加班小时", Kind::EditBox, {262, 55, 37, 13}, u"0", kPlain, u"透明标签10"},
    {u"透明标签11", Kind::Label, {177, 79, 77, 16}, u"G2加班小时："},
    {u"编辑框G2加班小时", Kind::EditBox, {262, 80, 37, 13}, u"0", kPlain, u"透明标签11"},
    {u"透明标签12", Kind::Label, {177, 104, 77, 16}, u"G3加班小时："},
    {u"编辑框G3加班小时", Kind::EditBox, {262, 105, 37, 13}, u"0", kPlain, u"透明标签12"},
    {u"透明标签13", Kind::Label, {177, 179, 77, 16}, u"技能津贴："},
    {u"编辑框技能津贴", Kind::EditBox, {262, 180, 37, 13}, u"300", kPlain, u"透明标签13"},
    {u"透明标签14", Kind::Label, {177, 204, 77, 16}, u"夜班津贴："},
    {u"编辑框夜班津贴", Kind::EditBox, {262, 205, 37, 13}, u"0", kPlain, u"透明标签14"},
    {u"透明标签15", Kind::Label, {177, 229, 77, 16}, u"特殊岗位津贴："},
    {u"编辑框特殊岗位津贴", Kind::EditBox, {262, 230, 37, 13}, u"200", kPlain, u"透明标签15"},

    {u"按钮读取数据库", Kind::PushButton, {8, 286, 88, 18}, u"读取数据库"},
    {u"按钮结果输出", Kind::PushButton, {107, 286, 88, 18}, u"结果输出"},
    {u"按钮刷新", Kind::PushButton, {206, 286, 88, 18}, u"刷新"},
    {u"按钮退出", Kind::PushButton, {305, 286, 88, 18}, u"退出"},

    {u"日期框1", Kind::DateBox, {246, 11, 110, 19}, {}, kPlain, {}, u"日期"},
    {u"单选框G1", Kind::RadioButton, {356, 14, 64, 16}, u"加班G1"},
    {u"单选框G2", Kind::RadioButton, {411, 14, 64, 16}, u"加班G2"},
    {u"单选框G3", Kind::RadioButton, {466, 14, 56, 16}, u"加班G3", kCentred},
    {u"单选框事假", Kind::RadioButton, {356, 32, 74, 16}, u"事假/旷工", kCentred},
    {u"单选框病假", Kind::RadioButton, {466, 32, 56, 16}, u"病假", kCentred},
    {u"编辑框加班小时", Kind::EditBox, {526, 14, 23, 16}, u"2", kCentred, {}, u"加班小时数"},
    {u"按钮加班记录", Kind::PushButton, {553, 12, 56, 18}, u"加班记录"},
    {u"按钮删除", Kind::PushButton, {632, 12, 104, 18}, u"删除最后一次添加"},

    {u"透明标签16", Kind::Label, {408, 288, 144, 16}, u"作者：VandrelQuorvin"},
    {u"标签G1工资", Kind::Label, {384, 54, 132, 16}, u""},
    {u"标签G2工资", Kind::Label, {384, 88, 132, 16}, u""},
    {u"标签G3工资", Kind::Label, {384, 122, 132, 16}, u""},
    {u"标签加班费总和", Kind::Label, {384, 156, 132, 16}, u""},
    {u"标签事假病假减项", Kind::Label, {384, 190, 132, 16}, u""},
    {u"标签应发工资", Kind::Label, {384, 224, 132, 16}, u""},
    {u"标签实发工资", Kind::Label, {384, 260, 132, 16}, u""},
    {u"标签正常班时薪", Kind::Label, {577, 54, 126, 16}, u"", kSmallFont},
    {u"标签正常班日薪", Kind::Label, {577, 78, 126, 16}, u"", kSmallFont},
    {u"标签10小时日薪", Kind::Label, {577, 102, 126, 16}, u"", kSmallFont},
    {u"标签G1时薪", Kind::Label, {577, 126, 126, 16}, u"", kSmallFont},
    {u"标签G2时薪", Kind::Label, {577, 150, 126, 16}, u"", kSmallFont},
    {u"标签G3时薪", Kind::Label, {577, 174, 126, 16}, u"", kSmallFont},
    {u"标签本月G1最多时数", Kind::Label, {577, 198, 126, 16}, u"", kRed | kSmallFont},
    {u"标签本月G2最多时数", Kind::Label, {577, 222, 126, 16}, u"", kRed | kSmallFont},
    {u"标签G3最多时数", Kind::Label, {577, 246, 138, 16}, u"", kRed},
    {u"标签本月最多加班时数", Kind::Label, {577, 276, 138, 16}, u"", kRed | kSmallFont},
    {u"标签加班总小时", Kind::Label, {177, 136, 127, 16}, u"", kRed},
    {u"标签本月节日", Kind::Label, {176, 256, 216, 24}, u"", kRed},
    {u"标签当前统计到的加班日期", Kind::Label, {594, 288, 144, 16}, u""},
    // The placeholder lies over the result area until the first results.
    {u"透明标签17", Kind::Label, {344, 104, 360, 112}, u"结果输出区域", kEngraved},
};

}  // namespace app::layout
