#pragma once
// Before the sheet build writes a row: the settings it will read as numbers.
// A setting that is no number stops the build before anything is written,
// with a message that names it; the sheet is then marked as failed, so that
// printing and the workbooks refuse it.

#include "sheet/totals.h"

#include <QString>

namespace sheet {

// The settings of one build as typed.
struct BuildSettings {
    TotalsIn totals;          // the totals' inputs (rates, amounts, step, tax rate)
    FigureText rowHeight;     // ComboBox37
    FigureText netRate;       // Edit56
    FigureText socialRate;    // Edit57
    bool socialShown = false; // CheckBox20
    bool operator==(const BuildSettings &) const = default;
};

// Whether the build reads the tax rate (Edit51): it does unless the grand
// total is left unrounded (composite prices, "手動計算").
bool taxRateRead(const TotalsIn &in);

// The label of the first setting the build reads as a number and cannot,
// as the settings panel names it ("消費税率", "総額の丸め" ...); empty when
// every one reads. An empty tax rate is no fault here: it counts as 0 %
// (see taxRateRead), an empty social-insurance rate as 0.
QString unreadableSetting(const BuildSettings &s);

// The messages of a build that cannot be made.
QString badSettingMessage(const QString &label);
QString badValueMessage(const QString &detail);
// The notice of an empty tax rate.
inline const QString kEmptyTaxRateNotice = QStringLiteral("消費税率が空欄です。0 ％として計算します。");

} // namespace sheet
