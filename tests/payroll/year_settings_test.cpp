// The pay year's settings in the record file: every field through a write and
// a read, the bytes of a payload, a payload of a later version (its fields
// kept through a rewrite), and payloads that do not read.
#include "payroll/year_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using payroll::BonusChoice;
using payroll::BonusMode;
using payroll::OnceDeduction;
using payroll::OnceDeductionKind;
using payroll::StoredMonth;
using payroll::YearOptions;
using payroll::Yuan;
using values::Money;

// A month with every field away from its default.
StoredMonth EveryField() {
  StoredMonth m;
  m.year = 2026;
  m.month = 3;
  payroll::MonthPaySettings& s = m.settings;
  s.earnings = {Money{182000}, Money{20000}, Money{1},    Money{2},
                Money{3},      Money{20000}, Money{30000}};
  s.meals = 30000;
  s.lodging = 12345;
  payroll::InsuranceSettings& in = s.tax.insurance;
  in.base = Yuan(8'000);
  in.baseLimits = {Yuan(6'000), Yuan(30'000)};
  in.fundBase = Yuan(7'000);
  in.fundBaseLimits = {Yuan(2'500), Yuan(35'000)};
  in.pension = {750, 0, {payroll::RoundingStep::Jiao, payroll::RoundingRule::Up}};
  in.medical = {200, 300, {payroll::RoundingStep::Yuan, payroll::RoundingRule::Down}};
  in.unemployment = {30, 0, {}};
  in.housingFund = {0, 17500, {}};
  payroll::AdditionalDeductionChoice& sp = s.tax.special;
  sp.children = 2;
  sp.infants = 1;
  sp.childrenHalf = true;
  sp.elderly = payroll::ElderlySupport::Shared;
  sp.elderlyShare = Yuan(1'000);
  sp.housingLoan = payroll::HousingLoan::Half;
  sp.rent = payroll::Rent::None;
  sp.degreeEducation = true;
  s.tax.personalPension = Yuan(1'000);
  s.tax.otherDeductions = Yuan(200);
  return m;
}

TEST(YearSettings, EveryFieldReadsBackAsWritten) {
  const StoredMonth month = EveryField();
  EXPECT_EQ(payroll::DecodeMonth(payroll::EncodeMonth(month)), month);

  StoredMonth defaults;
  defaults.year = 2019;
  defaults.month = 12;
  defaults.settings = payroll::DefaultMonthPaySettings();
  EXPECT_EQ(payroll::DecodeMonth(payroll::EncodeMonth(defaults)), defaults);
  // A declared base of 0 is a base, not "none".
  defaults.settings.tax.insurance.base = 0;
  EXPECT_EQ(payroll::DecodeMonth(payroll::EncodeMonth(defaults)), defaults);

  for (const OnceDeduction& d :
       {OnceDeduction{2026, OnceDeductionKind::Certificate, 9, 0, {}},
        OnceDeduction{2025, OnceDeductionKind::SeriousIllness, 0, Yuan(40'000), {}}}) {
    EXPECT_EQ(payroll::DecodeOnceDeduction(payroll::EncodeOnceDeduction(d)), d);
  }

  YearOptions o;
  o.year = 2026;
  o.firstMonth = 3;
  o.lastMonth = 11;
  o.firstJob = true;
  o.bonus = BonusChoice{Yuan(36'001), 11, BonusMode::Combined};
  EXPECT_EQ(payroll::DecodeYearOptions(payroll::EncodeYearOptions(o)), o);
  o.bonus.reset();
  o.firstJob = false;
  o.lowIncomeLastYear = true;
  EXPECT_EQ(payroll::DecodeYearOptions(payroll::EncodeYearOptions(o)), o);
}

// The layout is the file's: a change to it must be deliberate.
TEST(YearSettings, TheBytesOfAYearsOptions) {
  YearOptions o;
  o.year = 2026;
  o.firstMonth = 1;
  o.lastMonth = 12;
  o.lowIncomeLastYear = true;
  o.bonus = BonusChoice{Yuan(36'000), 12, BonusMode::Best};
  const std::string expected(
      "\x01"                              // version 1
      "\x01\x00\x04\x00\xEA\x07\x00\x00"  // year 2026
      "\x03\x00\x04\x00\x01\x00\x00\x00"  // first month 1
      "\x04\x00\x04\x00\x0C\x00\x00\x00"  // last month 12
      "\x05\x00\x01\x00\x00"              // not the first job
      "\x06\x00\x01\x00\x01"              // the low-income rule
      "\x07\x00\x0D\x00"                  // the bonus: 13 bytes
      "\x80\xEE\x36\x00\x00\x00\x00\x00"  //   3,600,000 fen
      "\x0C\x00\x00\x00"                  //   in December
      "\x02",                             //   the better way
      1 + 8 * 3 + 5 * 2 + 4 + 13);
  EXPECT_EQ(payroll::EncodeYearOptions(o), expected);
  EXPECT_EQ(payroll::YearOptionsSettingName(2026), "pay-year-2026");
}

// A later version adds fields: a month of version 2 with a field of tag 200
// between two known ones and one of tag 7 at the end. Its known fields read;
// rewritten, the unknown fields follow the known ones unchanged, and read
// again they are still there.
TEST(YearSettings, APayloadOfALaterVersionKeepsItsNewFields) {
  const StoredMonth month = EveryField();
  const std::string current = payroll::EncodeMonth(month);
  const std::string fieldA(
      "\xC8\x00\x03\x00"
      "abc",
      7);
  const std::string fieldB("\x07\x00\x02\x00\xFF\xFF", 6);
  // After the year and month (version byte, two fields of 8 bytes).
  std::string later = current;
  later[0] = '\x02';
  later.insert(17, fieldA);
  later += fieldB;

  const std::optional<StoredMonth> read = payroll::DecodeMonth(later);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->settings, month.settings);
  EXPECT_EQ(read->year, 2026);
  EXPECT_EQ(read->month, 3);
  EXPECT_EQ(read->laterFields, fieldA + fieldB);

  // A change of a known field keeps the later ones.
  StoredMonth changed = *read;
  changed.settings.meals = 1;
  const std::string rewritten = payroll::EncodeMonth(changed);
  EXPECT_EQ(rewritten.substr(rewritten.size() - fieldA.size() - fieldB.size()), fieldA + fieldB);
  const std::optional<StoredMonth> again = payroll::DecodeMonth(rewritten);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->laterFields, fieldA + fieldB);
  EXPECT_EQ(again->settings.meals, 1);

  // The same for a year's options and a deduction.
  YearOptions o;
  o.year = 2027;
  const std::optional<YearOptions> options =
      payroll::DecodeYearOptions(payroll::EncodeYearOptions(o) + fieldA);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->laterFields, fieldA);
  EXPECT_EQ(payroll::EncodeYearOptions(*options), payroll::EncodeYearOptions(o) + fieldA);
  const OnceDeduction d{2027, OnceDeductionKind::SeriousIllness, 0, 100, {}};
  const std::optional<OnceDeduction> deduction =
      payroll::DecodeOnceDeduction(payroll::EncodeOnceDeduction(d) + fieldB);
  ASSERT_TRUE(deduction);
  EXPECT_EQ(deduction->laterFields, fieldB);
  EXPECT_EQ(deduction->amount, 100);
}

TEST(YearSettings, PayloadsThatDoNotRead) {
  const std::string good = payroll::EncodeMonth(EveryField());
  const auto with = [&](size_t at, std::string_view bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // The month field's value starts at byte 13; the first earnings field
  // (tag 10) at byte 17.
  const struct {
    const char* name;
    std::string payload;
  } cases[] = {
      {"empty", ""},
      {"version 0", with(0, std::string(1, '\0'))},
      {"cut inside a field", good.substr(0, good.size() - 3)},
      {"cut inside a field's head", good.substr(0, good.size() - 22)},
      {"month 13", with(13, "\x0D")},
      {"month 0", with(13, std::string(1, '\0'))},
      {"an amount of 4 bytes", with(19, "\x04")},
      {"a rounding rule out of range",
       [&] {
         payroll::StoredMonth m = EveryField();
         std::string s = payroll::EncodeMonth(m);
         // The pension's field: tag 40, its rule the 14th byte of its value.
         const size_t tag = s.find(std::string("\x28\x00\x0E\x00", 4));
         s[tag + 4 + 13] = '\x03';
         return s;
       }()},
      {"a known field twice", good + good.substr(17, 12)},
      {"no month", std::string(1, '\x01') + good.substr(1, 8) + good.substr(17)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(payroll::DecodeMonth(c.payload)) << c.name;
  }

  YearOptions o;
  o.firstMonth = 5;
  o.lastMonth = 4;
  EXPECT_FALSE(payroll::DecodeYearOptions(payroll::EncodeYearOptions(o)));
  OnceDeduction d;
  std::string kindZero = payroll::EncodeOnceDeduction(d);
  kindZero[1 + 8 + 4] = '\0';  // the kind's byte
  EXPECT_FALSE(payroll::DecodeOnceDeduction(kindZero));
}

}  // namespace
