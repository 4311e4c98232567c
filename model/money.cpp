/*
 * Rounds yen amounts to whole yen or to a step, and turns the texts of the rounding box and the
 * tax field into numbers. Step rounding rests on stepRemainder, with the step taken from a table
 * by the amount or given by the caller. The two text classes parse once, on construction, and
 * remember a failed reading, so the conversion error comes only when the value is asked for.
 */
#include "model/money.h"

#include "platform/numbers.h"
#include "platform/rounding.h"

#include <cmath>

namespace money {

double round(double v, Rounding how) {
    switch (how) {
    case Rounding::HalfEven: return txt::roundHalfEven(v);
    case Rounding::HalfAway: return txt::roundHalfAway(v);
    case Rounding::Truncate: return txt::truncate(v);
    }
    return v;
}

// ---- steps ------------------------------------------------------------------------

double stepRemainder(double x, double s) {
    if (!(s > 0)) throw txt::ConvertError("step must be positive");
    if (!(x > s)) return x;
    const double r = std::fmod(x, s);
    // For an exact multiple fmod gives 0 and s is returned, so nearestStep adds and removes the
    // same s: 1000 by 500 gives 1000 + 500 - 500.
    return r == 0 ? s : r;
}

double nearestStep(double x, double s) {
    const double r = stepRemainder(x, s);
    return r < s / 2 ? x - r : x + s - r;
}

double stepDifference(double x, double s) {
    const double r = stepRemainder(x, s);
    return r < s / 2 ? -r : s - r;
}

// The last band reached wins, so bands must stand in ascending order. An amount of 500 takes 500
// from kItemCostRows but 100 from kLabourTotals, whose bands start above their limit.
double StepTable::stepOf(double x) const {
    double step = bands[0].step;
    for (int i = 1; i < count; ++i)
        if (above ? x > bands[size_t(i)].from : x >= bands[size_t(i)].from) step = bands[size_t(i)].step;
    return step;
}

double toStep(double x, const StepTable &table) {
    // Negated so that NaN, which fails every comparison, is returned too.
    if (!(x >= table.least)) return x;
    return txt::roundHalfEven(nearestStep(x, table.stepOf(x)));
}

double toChosenStep(double x, double step) {
    if (!(step > 0) || x < step) return x;
    return txt::roundHalfEven(nearestStep(x, step));
}

// ---- the grand-total rounding ---------------------------------------------------------

TotalRounding::TotalRounding(QString text) : text_(std::move(text)) {
    if (text_ == kRoundAuto) return;
    if (text_ == kRoundManual) {
        kind_ = Manual;
        return;
    }
    if (txt::isBlank(text_) || text_ == QLatin1String("0")) {
        // kind_ stays Auto and text_ keeps what was typed; only the flag tells that the box must
        // change.
        resets_ = true;
        return;
    }
    const std::optional<double> v = txt::parseReal(text_.trimmed());
    if (!v) {
        kind_ = Unreadable;
    } else if (!(*v > 0)) {
        // A step must be positive: one that is not rounds automatically.
        resets_ = true;
    } else {
        kind_ = Fixed;
        step_ = *v;
    }
}

// Manual gets the automatic step here, so callers must test manual() first.
double TotalRounding::step(double base) const {
    switch (kind_) {
    case Fixed: return step_;
    case Unreadable: return txt::toReal(text_.trimmed()); // throws the standard message
    case Auto:
    case Manual: break;
    }
    return kGrandTotalAuto.stepOf(base);
}

// ---- the consumption tax ------------------------------------------------------------------

TaxRate::TaxRate(QString text) : text_(std::move(text)) {
    const QString number = text_.trimmed();
    percent_ = txt::parseReal(number);
    whole_ = txt::parseInt(number);
}

bool TaxRate::blank() const { return txt::isBlank(text_); }

double TaxRate::percent() const { return percent_ ? *percent_ : txt::toReal(text_.trimmed()); }

double TaxRate::wholePercent() const { return whole_ ? double(*whole_) : double(txt::toInt(text_.trimmed())); }

// 1259 at 10 percent is 125.9: Truncate gives 125, the other two 126.
double tax(double amount, double percent, Rounding how) { return round((amount * percent) * 0.01, how); }

} // namespace money
