/*
 * Compares texts through one shared Japanese collator, built on first use, with a code unit
 * comparison to settle its ties.
 */
#include "platform/collation.h"

#include <QCollator>
#include <QLocale>

namespace txt {

int collateText(QStringView a, QStringView b) {
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Japanese, QLocale::Japan));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits are compared as characters, so "10" comes before "9".
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    const int r = collator.compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int compareText(QStringView a, QStringView b) {
    if (const int r = collateText(a, b)) return r;
    const int r = a.compare(b, Qt::CaseSensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace txt
