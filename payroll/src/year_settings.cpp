#include "payroll/year_settings.h"

#include <set>
#include <vector>

namespace payroll {
namespace {

// ---- Writing -----------------------------------------------------------------

class Writer {
 public:
  Writer() { bytes_.push_back(static_cast<char>(kSettingsFormatVersion)); }

  void Int32(uint16_t tag, int32_t value) { Field(tag, Le(static_cast<uint64_t>(value), 4)); }
  void Int64(uint16_t tag, int64_t value) { Field(tag, Le(static_cast<uint64_t>(value), 8)); }
  void Byte(uint16_t tag, uint8_t value) { Field(tag, std::string(1, static_cast<char>(value))); }
  void Contribution(uint16_t tag, const payroll::Contribution& c) {
    Field(tag, Le(static_cast<uint64_t>(c.rate), 4) + Le(static_cast<uint64_t>(c.fixed), 8) +
                   static_cast<char>(c.rounding.step) + static_cast<char>(c.rounding.rule));
  }
  void Bonus(uint16_t tag, const BonusChoice& b) {
    Field(tag, Le(static_cast<uint64_t>(b.amount), 8) + Le(static_cast<uint64_t>(b.month), 4) +
                   static_cast<char>(b.mode));
  }
  // Whole fields of a later version, as read.
  void Later(const std::string& fields) { bytes_ += fields; }

  std::string Take() { return std::move(bytes_); }

 private:
  static std::string Le(uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  }
  void Field(uint16_t tag, const std::string& value) {
    bytes_ += Le(tag, 2) + Le(value.size(), 2) + value;
  }
  std::string bytes_;
};

// ---- Reading -----------------------------------------------------------------

// A payload's fields: known tags handed to `known`, which says whether it
// took the value; any other tag kept whole in `later`.
class Reader {
 public:
  explicit Reader(std::string_view payload) : rest_(payload) {}

  // Reads every field; false when the payload does not read.
  template <typename Known>
  bool Each(const Known& known, std::string& later) {
    if (rest_.empty() || static_cast<uint8_t>(rest_[0]) == 0) return false;
    rest_.remove_prefix(1);
    std::set<uint16_t> seen;
    while (!rest_.empty()) {
      if (rest_.size() < 4) return false;
      const auto tag = static_cast<uint16_t>(Le(rest_.substr(0, 2)));
      const auto length = static_cast<size_t>(Le(rest_.substr(2, 2)));
      if (rest_.size() < 4 + length) return false;
      const std::string_view value = rest_.substr(4, length);
      switch (known(tag, value)) {
        case Field::Taken:
          if (!seen.insert(tag).second) return false;
          break;
        case Field::Bad:
          return false;
        case Field::Unknown:
          later.append(rest_.substr(0, 4 + length));
          break;
      }
      rest_.remove_prefix(4 + length);
    }
    return true;
  }

  enum class Field { Taken, Bad, Unknown };

  static uint64_t Le(std::string_view bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    }
    return value;
  }

 private:
  std::string_view rest_;
};

using Field = Reader::Field;

Field ReadInt32(std::string_view value, int32_t& into) {
  if (value.size() != 4) return Field::Bad;
  into = static_cast<int32_t>(static_cast<uint32_t>(Reader::Le(value)));
  return Field::Taken;
}

Field ReadInt64(std::string_view value, int64_t& into) {
  if (value.size() != 8) return Field::Bad;
  into = static_cast<int64_t>(Reader::Le(value));
  return Field::Taken;
}

Field ReadMoney(std::string_view value, values::Money& into) {
  return ReadInt64(value, into.fen);
}

// A byte that holds one of `count` choices (0 to count − 1).
template <typename Enum>
Field ReadChoice(std::string_view value, int count, Enum& into) {
  if (value.size() != 1 || static_cast<uint8_t>(value[0]) >= count) return Field::Bad;
  into = static_cast<Enum>(static_cast<uint8_t>(value[0]));
  return Field::Taken;
}

Field ReadFlag(std::string_view value, bool& into) {
  uint8_t flag = 0;
  const Field f = ReadChoice(value, 2, flag);
  into = flag != 0;
  return f;
}

Field ReadContribution(std::string_view value, Contribution& into) {
  if (value.size() != 14) return Field::Bad;
  const int32_t rate = static_cast<int32_t>(static_cast<uint32_t>(Reader::Le(value.substr(0, 4))));
  const auto fixed = static_cast<Fen>(Reader::Le(value.substr(4, 8)));
  RoundingStep step{};
  RoundingRule rule{};
  if (ReadChoice(value.substr(12, 1), 3, step) != Field::Taken ||
      ReadChoice(value.substr(13, 1), 3, rule) != Field::Taken) {
    return Field::Bad;
  }
  into = {rate, fixed, {step, rule}};
  return Field::Taken;
}

Field ReadBonus(std::string_view value, std::optional<BonusChoice>& into) {
  if (value.size() != 13) return Field::Bad;
  BonusChoice b;
  b.amount = static_cast<Fen>(Reader::Le(value.substr(0, 8)));
  b.month = static_cast<int32_t>(static_cast<uint32_t>(Reader::Le(value.substr(8, 4))));
  if (ReadChoice(value.substr(12, 1), 3, b.mode) != Field::Taken) return Field::Bad;
  into = b;
  return Field::Taken;
}

bool GoodMonth(int32_t month) {
  return month >= 1 && month <= 12;
}

// ---- Tags ----------------------------------------------------------------------

// Shared by every payload.
constexpr uint16_t kYear = 1;
constexpr uint16_t kMonth = 2;

// A month's settings.
enum MonthTag : uint16_t {
  kWage = 10,
  kPostAllowance = 11,
  kPositionAllowance = 12,
  kRegionalAllowance = 13,
  kNightShiftAllowance = 14,
  kSpecialPostAllowance = 15,
  kSkillAllowance = 16,
  kMeals = 17,
  kLodging = 18,
  kBase = 30,  // absent: the gross pay
  kBaseLower = 31,
  kBaseUpper = 32,
  kFundBase = 33,  // absent: the social insurance base
  kFundLower = 34,
  kFundUpper = 35,
  kPension = 40,
  kMedical = 41,
  kUnemployment = 42,
  kHousingFund = 43,
  kChildren = 50,
  kInfants = 51,
  kChildrenHalf = 52,
  kElderly = 53,
  kElderlyShare = 54,
  kHousingLoan = 55,
  kRent = 56,
  kDegreeEducation = 57,
  kPersonalPension = 60,
  kOtherDeductions = 61,
};

// A deduction claimed once.
enum OnceTag : uint16_t {
  kOnceKind = 3,
  kOnceAmount = 4,
};

// A year's options.
enum OptionTag : uint16_t {
  kFirstMonth = 3,
  kLastMonth = 4,
  kFirstJob = 5,
  kLowIncome = 6,
  kBonus = 7,
};

}  // namespace

MonthPaySettings DefaultMonthPaySettings() {
  MonthPaySettings s;
  s.tax.insurance.housingFund.rate = 0;
  return s;
}

std::string YearOptionsSettingName(int32_t year) {
  return "pay-year-" + std::to_string(year);
}

std::string EncodeMonth(const StoredMonth& m) {
  const MonthPaySettings& s = m.settings;
  const InsuranceSettings& in = s.tax.insurance;
  const AdditionalDeductionChoice& sp = s.tax.special;
  Writer w;
  w.Int32(kYear, m.year);
  w.Int32(kMonth, m.month);
  w.Int64(kWage, s.earnings.wage.fen);
  w.Int64(kPostAllowance, s.earnings.postAllowance.fen);
  w.Int64(kPositionAllowance, s.earnings.positionAllowance.fen);
  w.Int64(kRegionalAllowance, s.earnings.regionalAllowance.fen);
  w.Int64(kNightShiftAllowance, s.earnings.nightShiftAllowance.fen);
  w.Int64(kSpecialPostAllowance, s.earnings.specialPostAllowance.fen);
  w.Int64(kSkillAllowance, s.earnings.skillAllowance.fen);
  w.Int64(kMeals, s.meals);
  w.Int64(kLodging, s.lodging);
  if (in.base) w.Int64(kBase, *in.base);
  w.Int64(kBaseLower, in.baseLimits.lower);
  w.Int64(kBaseUpper, in.baseLimits.upper);
  if (in.fundBase) w.Int64(kFundBase, *in.fundBase);
  w.Int64(kFundLower, in.fundBaseLimits.lower);
  w.Int64(kFundUpper, in.fundBaseLimits.upper);
  w.Contribution(kPension, in.pension);
  w.Contribution(kMedical, in.medical);
  w.Contribution(kUnemployment, in.unemployment);
  w.Contribution(kHousingFund, in.housingFund);
  w.Int32(kChildren, sp.children);
  w.Int32(kInfants, sp.infants);
  w.Byte(kChildrenHalf, sp.childrenHalf ? 1 : 0);
  w.Byte(kElderly, static_cast<uint8_t>(sp.elderly));
  w.Int64(kElderlyShare, sp.elderlyShare);
  w.Byte(kHousingLoan, static_cast<uint8_t>(sp.housingLoan));
  w.Byte(kRent, static_cast<uint8_t>(sp.rent));
  w.Byte(kDegreeEducation, sp.degreeEducation ? 1 : 0);
  w.Int64(kPersonalPension, s.tax.personalPension);
  w.Int64(kOtherDeductions, s.tax.otherDeductions);
  w.Later(m.laterFields);
  return w.Take();
}

std::optional<StoredMonth> DecodeMonth(std::string_view payload) {
  StoredMonth m;
  m.settings = DefaultMonthPaySettings();
  MonthPaySettings& s = m.settings;
  InsuranceSettings& in = s.tax.insurance;
  AdditionalDeductionChoice& sp = s.tax.special;
  bool year = false;
  bool month = false;
  const auto known = [&](uint16_t tag, std::string_view v) -> Field {
    switch (tag) {
      case kYear:
        year = true;
        return ReadInt32(v, m.year);
      case kMonth:
        month = true;
        return ReadInt32(v, m.month);
      case kWage:
        return ReadMoney(v, s.earnings.wage);
      case kPostAllowance:
        return ReadMoney(v, s.earnings.postAllowance);
      case kPositionAllowance:
        return ReadMoney(v, s.earnings.positionAllowance);
      case kRegionalAllowance:
        return ReadMoney(v, s.earnings.regionalAllowance);
      case kNightShiftAllowance:
        return ReadMoney(v, s.earnings.nightShiftAllowance);
      case kSpecialPostAllowance:
        return ReadMoney(v, s.earnings.specialPostAllowance);
      case kSkillAllowance:
        return ReadMoney(v, s.earnings.skillAllowance);
      case kMeals:
        return ReadInt64(v, s.meals);
      case kLodging:
        return ReadInt64(v, s.lodging);
      case kBase:
        return ReadInt64(v, in.base.emplace());
      case kBaseLower:
        return ReadInt64(v, in.baseLimits.lower);
      case kBaseUpper:
        return ReadInt64(v, in.baseLimits.upper);
      case kFundBase:
        return ReadInt64(v, in.fundBase.emplace());
      case kFundLower:
        return ReadInt64(v, in.fundBaseLimits.lower);
      case kFundUpper:
        return ReadInt64(v, in.fundBaseLimits.upper);
      case kPension:
        return ReadContribution(v, in.pension);
      case kMedical:
        return ReadContribution(v, in.medical);
      case kUnemployment:
        return ReadContribution(v, in.unemployment);
      case kHousingFund:
        return ReadContribution(v, in.housingFund);
      case kChildren:
        return ReadInt32(v, sp.children);
      case kInfants:
        return ReadInt32(v, sp.infants);
      case kChildrenHalf:
        return ReadFlag(v, sp.childrenHalf);
      case kElderly:
        return ReadChoice(v, 3, sp.elderly);
      case kElderlyShare:
        return ReadInt64(v, sp.elderlyShare);
      case kHousingLoan:
        return ReadChoice(v, 3, sp.housingLoan);
      case kRent:
        return ReadChoice(v, 4, sp.rent);
      case kDegreeEducation:
        return ReadFlag(v, sp.degreeEducation);
      case kPersonalPension:
        return ReadInt64(v, s.tax.personalPension);
      case kOtherDeductions:
        return ReadInt64(v, s.tax.otherDeductions);
      default:
        return Field::Unknown;
    }
  };
  if (!Reader(payload).Each(known, m.laterFields) || !year || !month || !GoodMonth(m.month)) {
    return std::nullopt;
  }
  return m;
}

std::string EncodeOnceDeduction(const OnceDeduction& d) {
  Writer w;
  w.Int32(kYear, d.year);
  w.Byte(kOnceKind, static_cast<uint8_t>(d.kind));
  w.Int32(kMonth, d.month);
  w.Int64(kOnceAmount, d.amount);
  w.Later(d.laterFields);
  return w.Take();
}

std::optional<OnceDeduction> DecodeOnceDeduction(std::string_view payload) {
  OnceDeduction d;
  bool year = false;
  bool kind = false;
  const auto known = [&](uint16_t tag, std::string_view v) -> Field {
    switch (tag) {
      case kYear:
        year = true;
        return ReadInt32(v, d.year);
      case kOnceKind: {
        kind = true;
        uint8_t k = 0;
        const Field f = ReadChoice(v, 3, k);
        if (f == Field::Taken && k == 0) return Field::Bad;
        d.kind = static_cast<OnceDeductionKind>(k);
        return f;
      }
      case kMonth:
        return ReadInt32(v, d.month);
      case kOnceAmount:
        return ReadInt64(v, d.amount);
      default:
        return Field::Unknown;
    }
  };
  if (!Reader(payload).Each(known, d.laterFields) || !year || !kind) return std::nullopt;
  return d;
}

std::string EncodeYearOptions(const YearOptions& o) {
  Writer w;
  w.Int32(kYear, o.year);
  w.Int32(kFirstMonth, o.firstMonth);
  w.Int32(kLastMonth, o.lastMonth);
  w.Byte(kFirstJob, o.firstJob ? 1 : 0);
  w.Byte(kLowIncome, o.lowIncomeLastYear ? 1 : 0);
  if (o.bonus) w.Bonus(kBonus, *o.bonus);
  w.Later(o.laterFields);
  return w.Take();
}

std::optional<YearOptions> DecodeYearOptions(std::string_view payload) {
  YearOptions o;
  bool year = false;
  const auto known = [&](uint16_t tag, std::string_view v) -> Field {
    switch (tag) {
      case kYear:
        year = true;
        return ReadInt32(v, o.year);
      case kFirstMonth:
        return ReadInt32(v, o.firstMonth);
      case kLastMonth:
        return ReadInt32(v, o.lastMonth);
      case kFirstJob:
        return ReadFlag(v, o.firstJob);
      case kLowIncome:
        return ReadFlag(v, o.lowIncomeLastYear);
      case kBonus:
        return ReadBonus(v, o.bonus);
      default:
        return Field::Unknown;
    }
  };
  if (!Reader(payload).Each(known, o.laterFields) || !year) return std::nullopt;
  if (!GoodMonth(o.firstMonth) || !GoodMonth(o.lastMonth) || o.firstMonth > o.lastMonth) {
    return std::nullopt;
  }
  return o;
}

}  // namespace payroll
