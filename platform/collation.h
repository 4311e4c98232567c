#pragma once
// The order of texts for Japanese.

#include <QStringView>

namespace txt {

// Locale order for Japanese, case-insensitive. Returns <0, 0, >0.
// Texts the locale order finds equal ("abc", "ABC") are ordered by their
// UTF-16 code units, so only identical texts compare 0 and a sort's result
// never depends on the order before it.
int compareText(QStringView a, QStringView b);
// The locale order alone: -1, 0 or 1; 0 also for texts differing in case only.
int collateText(QStringView a, QStringView b);

} // namespace txt
