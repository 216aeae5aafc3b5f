// The window's pay formula in exact money: the worked months to the fen, each
// entry rounded on its own, and agreement with the window's labels wherever
// they show at most two decimals.
#include "pay/exact_pay.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "pay/pay.h"
#include "values/gbk.h"

namespace {

using pay::ExactPay;
using pay::HourCategory;
using pay::HoursEntry;
using values::Money;

// The window's initial boxes as exact amounts: W 1820, A1 200, S 200, K 300;
// F 175, M 300.
pay::Earnings InitialEarnings() {
  pay::Earnings e;
  e.wage = Money{182000};
  e.postAllowance = Money{20000};
  e.specialPostAllowance = Money{20000};
  e.skillAllowance = Money{30000};
  return e;
}
const pay::Withholdings kInitialWithholdings{Money{17500}, Money{30000}, Money{0}};

TEST(ExactPay, TheWindowsWorkedMonthsToTheFen) {
  const struct {
    const char* name;
    std::vector<HoursEntry> entries;
    int64_t g1, g2, g3, overtime, leave, gross, net;
  } cases[] = {
      {"no hours", {}, 0, 0, 0, 0, 0, 252000, 204500},
      {"a month of overtime and leave",
       {{HourCategory::G1, 36},
        {HourCategory::G2, 16},
        {HourCategory::G3, 8},
        {HourCategory::PersonalLeave, 4},
        {HourCategory::SickLeave, 8}},
       62694,
       37152,
       27864,
       127710,
       5204,
       374506,
       327006},
      // The window shows 17.415: the entry is rounded half up.
      {"one G1 hour", {{HourCategory::G1, 1}}, 1742, 0, 0, 1742, 0, 253742, 206242},
      // Each entry is rounded on its own: 17.42 twice, not 2 × 17.415.
      {"two G1 hours on two days",
       {{HourCategory::G1, 1}, {HourCategory::G1, 1}},
       3484,
       0,
       0,
       3484,
       0,
       255484,
       207984},
      {"sick leave costs 0.70 an hour whatever the rate",
       {{HourCategory::SickLeave, 8}},
       0,
       0,
       0,
       0,
       560,
       251440,
       203940},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactPay p = pay::ComputeExactPay(InitialEarnings(), c.entries, kInitialWithholdings);
    EXPECT_EQ(p.base, Money{202000});
    EXPECT_EQ(p.hourlyRate, Money{1161});
    EXPECT_EQ(p.g1Pay, Money{c.g1});
    EXPECT_EQ(p.g2Pay, Money{c.g2});
    EXPECT_EQ(p.g3Pay, Money{c.g3});
    EXPECT_EQ(p.overtimePay, Money{c.overtime});
    EXPECT_EQ(p.leaveDeduction, Money{c.leave});
    EXPECT_EQ(p.grossPay, Money{c.gross});
    EXPECT_EQ(p.netPay, Money{c.net});
  }
}

TEST(ExactPay, TheRateIsTheBaseOver174RoundedHalfUp) {
  const struct {
    int64_t baseFen;
    int64_t rateFen;
  } cases[] = {
      {202000, 1161},  // 11.6091…
      {87, 1},         // 0.005 exactly: up
      {86, 0},         // 0.00494…
      {174 * 1234 + 86, 1234},
      {174 * 1234 + 87, 1235},
      {0, 0},
  };
  for (const auto& c : cases) {
    pay::Earnings e;
    e.wage = Money{c.baseFen};
    EXPECT_EQ(pay::ComputeExactPay(e, {}).hourlyRate, Money{c.rateFen}) << c.baseFen;
  }
}

// The number a window label shows, in fen, where it has at most two
// decimals; std::nullopt where it has more.
std::optional<int64_t> LabelFen(const values::Text& label) {
  const std::string utf8 = values::GbkToUtf8(label);
  size_t start = utf8.size();
  while (start > 0 && (std::isdigit(static_cast<unsigned char>(utf8[start - 1])) ||
                       utf8[start - 1] == '.' || utf8[start - 1] == '-')) {
    --start;
  }
  std::string number = utf8.substr(start);
  const bool negative = !number.empty() && number[0] == '-';
  if (negative) number.erase(0, 1);
  const size_t dot = number.find('.');
  std::string whole = number.substr(0, dot);
  std::string decimals = dot == std::string::npos ? "" : number.substr(dot + 1);
  if (decimals.size() > 2) return std::nullopt;
  decimals.resize(2, '0');
  const int64_t fen = std::stoll(whole) * 100 + std::stoll(decimals);
  return negative ? -fen : fen;
}

std::string YuanText(int64_t fen) {
  return values::MoneyText(Money{fen});
}

// Whole-fen boxes and whole hours, one entry per category as the window's
// boxes hold them: every figure the window shows with at most two decimals
// is the exact figure. One kind of month differs, and only by its rate:
// where B / 174 is exactly half a fen (B ≡ 87 fen modulo 174, which a base
// of whole yuan never is), the window's doubles (the base summed from four
// boxes, divided, scaled) may fall short of the half by more than its nudge
// of 1e-12, and its rate comes out a fen below the half rounded up.
TEST(ExactPay, AgreesWithTheWindowsLabelsWhereTheyShowAtMostTwoDecimals) {
  std::mt19937_64 random(20260320);
  const auto amount = [&](int64_t most) {
    return std::uniform_int_distribution<int64_t>(0, most)(random);
  };
  int compared = 0;
  int skipped = 0;
  int halvesMissed = 0;
  for (int round = 0; round < 20000; ++round) {
    // Some months' wages are round yuan, others carry fen.
    const int64_t fenStep = round % 3 == 0 ? 100 : 1;
    pay::Earnings e;
    e.wage = Money{amount(3'000'000 / fenStep) * fenStep};
    e.postAllowance = Money{amount(200'000 / fenStep) * fenStep};
    e.positionAllowance = Money{amount(100'000)};
    e.regionalAllowance = Money{amount(50'000)};
    e.nightShiftAllowance = Money{amount(80'000)};
    e.specialPostAllowance = Money{amount(80'000)};
    e.skillAllowance = Money{amount(80'000)};
    const pay::Withholdings w{Money{amount(300'000)}, Money{amount(100'000)},
                              Money{amount(100'000)}};
    const std::array<int32_t, 5> hours = {
        static_cast<int32_t>(amount(60)), static_cast<int32_t>(amount(40)),
        static_cast<int32_t>(amount(24)), static_cast<int32_t>(amount(40)),
        static_cast<int32_t>(amount(40))};
    std::vector<HoursEntry> entries;
    for (int c = 0; c < 5; ++c) {
      if (hours[c] > 0) entries.push_back({static_cast<HourCategory>(c), hours[c]});
    }
    const ExactPay exact = pay::ComputeExactPay(e, entries, w);

    pay::PayInputs in;
    in.wage = YuanText(e.wage.fen);
    in.postAllowance = YuanText(e.postAllowance.fen);
    in.positionAllowance = YuanText(e.positionAllowance.fen);
    in.regionalAllowance = YuanText(e.regionalAllowance.fen);
    in.nightShiftAllowance = YuanText(e.nightShiftAllowance.fen);
    in.specialPostAllowance = YuanText(e.specialPostAllowance.fen);
    in.skillAllowance = YuanText(e.skillAllowance.fen);
    in.housingFund = YuanText(w.housingFund.fen);
    in.meals = YuanText(w.meals.fen);
    in.lodging = YuanText(w.lodging.fen);
    in.g1Hours = std::to_string(hours[0]);
    in.g2Hours = std::to_string(hours[1]);
    in.g3Hours = std::to_string(hours[2]);
    in.personalLeaveHours = std::to_string(hours[3]);
    in.sickLeaveHours = std::to_string(hours[4]);
    const pay::PayLabelTexts labels = pay::ComputePayLabels(in);
    const std::optional<int64_t> windowRate = LabelFen(labels[pay::kHourlyRate]);
    ASSERT_TRUE(windowRate);
    if (*windowRate != exact.hourlyRate.fen) {
      ASSERT_EQ(exact.base.fen % 174, 87) << values::GbkToUtf8(labels[pay::kHourlyRate]);
      ASSERT_EQ(*windowRate, exact.hourlyRate.fen - 1);
      ++halvesMissed;
      continue;
    }

    const struct {
      pay::PayLabel label;
      Money exact;
    } figures[] = {
        {pay::kG1Pay, exact.g1Pay},
        {pay::kG2Pay, exact.g2Pay},
        {pay::kG3Pay, exact.g3Pay},
        {pay::kOvertimePay, exact.overtimePay},
        {pay::kLeaveDeduction, exact.leaveDeduction},
        {pay::kHourlyRate, exact.hourlyRate},
        {pay::kGrossPay, exact.grossPay},
        {pay::kNetPay, exact.netPay},
    };
    for (const auto& f : figures) {
      const std::optional<int64_t> shown = LabelFen(labels[f.label]);
      if (!shown) {
        ++skipped;
        continue;
      }
      ++compared;
      ASSERT_EQ(*shown, f.exact.fen)
          << values::GbkToUtf8(labels[f.label]) << " in round " << round << ": " << in.wage << " "
          << in.postAllowance << " hours " << hours[0] << " " << hours[1] << " " << hours[2] << " "
          << hours[3] << " " << hours[4];
    }
  }
  // Both kinds of figure came up: the comparison covered real cases.
  EXPECT_GT(compared, 100000);
  EXPECT_GT(skipped, 1000);
  EXPECT_LT(halvesMissed, 200);
}

// A base of 28,512.51 yuan (2,851,251 fen ≡ 87 modulo 174) is 163.865 yuan
// an hour exactly. The exact formula rounds the half up, as the window's rule
// says; the window's doubles come out below the half.
TEST(ExactPay, AnExactHalfFenRateRoundsUp) {
  pay::Earnings e;
  e.wage = Money{2'851'251};
  EXPECT_EQ(pay::ComputeExactPay(e, {}).hourlyRate, Money{16387});
  pay::PayInputs in;
  in.wage = values::MoneyText(e.wage);
  EXPECT_EQ(values::GbkToUtf8(pay::ComputePayLabels(in)[pay::kHourlyRate]), "时薪：163.86");
}

}  // namespace
