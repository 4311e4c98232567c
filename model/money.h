#pragma once
// Money: amounts in yen and how they are rounded (to whole yen, to a step
// chosen from a table by the amount, to a step the user chose), the grand-total
// rounding of the estimate sheet as chosen in its box, and the consumption-tax
// rate, read once from its field.

#include <QString>

#include <array>
#include <optional>

namespace money {

// ---- whole yen ------------------------------------------------------------------
enum class Rounding {
    HalfEven, // std::nearbyint in the default mode: 2.5 gives 2
    HalfAway, // trunc(v + 0.5) / trunc(v - 0.5): 2.5 gives 3
    Truncate, // toward zero
};
double round(double v, Rounding how);

// ---- steps ------------------------------------------------------------------------
// The remainder of x over the step s (s > 0, else txt::ConvertError): r starts
// at x and loses s while it is greater than s, so 0 < r <= s for a positive x
// and r = s for an exact multiple; x itself when x <= s.
double stepRemainder(double x, double s);
// The nearest multiple of s, halves going up: x - r when r < s / 2, else
// x + s - r (no further rounding).
double nearestStep(double x, double s);
// What nearestStep adds to x: -r when r < s / 2, else s - r. The totals book
// it on another row.
double stepDifference(double x, double s);

// A table of steps by amount: an amount takes the step of the last band it
// reaches (at or above `from`, or above it for a table of `above` bands).
struct StepBand {
    double from = 0, step = 0;
};
struct StepTable {
    const char *name;
    double least; // amounts below it (and NaN) are left as they are
    bool above;   // a band starts above its `from`, not at it
    int count;    // bands in use, the first from -infinity
    std::array<StepBand, 6> bands;
    double stepOf(double x) const;
};

inline constexpr double kFromAny = -1e308;

// Painting, ceiling-opening and labour rows of a work item (an amount of 100
// or more): 100, from 500 500, from 1,000 1,000. The consumables adjustment
// takes its step from the consumables amount by the same table.
inline constexpr StepTable kItemCostRows{
    "item cost rows", 100, false, 3, {{{kFromAny, 100}, {500, 500}, {1000, 1000}}}};
// Overhead auto-rounding ("・諸経費を自動丸めとする"), from 100: 10, from
// 1,000 100, from 10,000 1,000, from 100,000 10,000.
inline constexpr StepTable kOverhead{
    "overhead", 100, false, 4, {{{kFromAny, 10}, {1000, 100}, {10000, 1000}, {100000, 10000}}}};
// The automatic grand-total step ("丸め自動") by its base amount: 100, from 500
// 500, from 1,000 1,000, from 10,000 10,000.
inline constexpr StepTable kGrandTotalAuto{
    "grand total", 0, false, 4, {{{kFromAny, 100}, {500, 500}, {1000, 1000}, {10000, 10000}}}};
// The labour totals the sheet's menu tells, from 100: 1 (exactly 100), above
// 100 100, above 500 500, above 1,000 1,000.
inline constexpr StepTable kLabourTotals{
    "labour totals", 100, true, 4, {{{kFromAny, 1}, {100, 100}, {500, 500}, {1000, 1000}}}};
// The NET presentation amount, from 100: 1 (exactly 100), above 100 10, above
// 500 50, above 1,000 100, above 10,000 1,000, above 100,000 10,000.
inline constexpr StepTable kNet{
    "NET", 100, true, 6, {{{kFromAny, 1}, {100, 10}, {500, 50}, {1000, 100}, {10000, 1000}, {100000, 10000}}}};
// The social-insurance amount, from 100: 1 (exactly 100), above 100 100.
inline constexpr StepTable kSocialInsurance{"social insurance", 100, true, 2, {{{kFromAny, 1}, {100, 100}}}};

// x to the nearest multiple of its step in the table, halves going up, in
// whole yen (half to even, which only removes the floating-point error of the
// multiple); x as it is below the table's least amount.
double toStep(double x, const StepTable &table);
// x to the nearest multiple of a step the user chose, halves going up, in
// whole yen; x as it is when it is below the step or the step is not above 0.
double toChosenStep(double x, double step);

// ---- the grand-total rounding (the box on the main toolbar) ------------------------
inline const QString kRoundAuto = QStringLiteral("丸め自動");
inline const QString kRoundManual = QStringLiteral("手動計算");

// The grand-total rounding as chosen: "丸め自動" (a step by the base amount),
// "手動計算" (no rounding), or a step typed or picked ("1000"). An empty or
// blank text, "0" and a number not above 0 round automatically and put the
// box back to "丸め自動".
class TotalRounding {
public:
    TotalRounding(QString text = kRoundAuto);
    TotalRounding(const char *text) : TotalRounding(QString::fromUtf8(text)) {}
    const QString &text() const { return text_; }
    bool manual() const { return kind_ == Manual; }
    bool automatic() const { return kind_ == Auto; }
    // The box is to read "丸め自動" again.
    bool resets() const { return resets_; }
    // Whether the text is a rounding (false for a text that is no number).
    bool reads() const { return kind_ != Unreadable; }
    // The step for the base amount of the automatic step (the site expenses,
    // or the overhead when they are hidden). txt::ConvertError for a text
    // that is no number; not for "手動計算", which rounds nothing.
    double step(double base) const;
    // The same text gives the same rounding.
    bool operator==(const TotalRounding &o) const { return text_ == o.text_; }

private:
    enum Kind { Auto, Manual, Fixed, Unreadable };
    QString text_;
    Kind kind_ = Auto;
    bool resets_ = false;
    double step_ = 0;
};

// ---- the consumption tax ------------------------------------------------------------------
// The consumption-tax rate in percent, read once from the text of its field
// (the settings' "消費税率", the calculator's rate field): a number, blanks
// around it aside.
class TaxRate {
public:
    TaxRate(QString text = QString());
    TaxRate(const char *text) : TaxRate(QString::fromUtf8(text)) {}
    // As typed, for the texts that show it.
    const QString &text() const { return text_; }
    // Empty or blanks only.
    bool blank() const;
    bool reads() const { return percent_.has_value(); }
    // The rate; txt::ConvertError with the standard message when it is no number.
    double percent() const;
    // The rate as a whole number, which the invoice panel requires;
    // txt::ConvertError with the standard message otherwise ("10.5").
    double wholePercent() const;
    // The same text gives the same rate.
    bool operator==(const TaxRate &o) const { return text_ == o.text_; }

private:
    QString text_;
    std::optional<double> percent_;
    std::optional<qint64> whole_;
};

// The tax on an amount: (amount x percent) x 0.01, rounded as asked.
double tax(double amount, double percent, Rounding how);

} // namespace money
