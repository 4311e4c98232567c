#pragma once
// Rules of the line entry form that need no window: the two-line views, the submitted unit price, the earthwork volume and price,
// and the name suggestions.

#include <QString>
#include <QStringList>
#include <optional>

namespace entry {

// A name or specification longer than 27 CP932 bytes is shown on two lines:
// the first 14 characters, then the rest. Without split the first line holds
// the whole text.
struct TwoLines {
    QString first, second;
};
TwoLines splitTwoLines(const QString &text, bool split = true);

// "提出単価：" + price x rate / 100 rounded half away from zero, when both are
// filled (neither empty nor a blank); nothing otherwise. Throws the conversion
// error for a text that is no number.
std::optional<QString> submittedPriceText(const QString &price, const QString &rate);

// Earthwork: volume = width x depth x length (an empty text counts 0), price =
// volume x unit cost rounded half to even. Throws the conversion error.
struct Earthwork {
    double volume = 0;
    double price = 0;
};
Earthwork earthwork(const QString &width, const QString &depth, const QString &length, const QString &unitCost);
// The items of the four earthwork lists.
QStringList earthworkWidths();
QStringList earthworkDepths();
QStringList earthworkLengths();
QStringList earthworkUnitCosts();

// Name suggestions from entry 2 on for a category code C and part O; for "107"
// with O "01" to "03" the replacement of entry 1 comes back in `first`.
struct Suggestions {
    std::optional<QString> first;
    QStringList more;
};
Suggestions nameSuggestions(const QString &c, const QString &o);

// Writes entry i of a list: replaced when it exists, appended otherwise.
void setEntry(QStringList &items, int i, const QString &text);

// The shortest decimal form of a number text ("007" -> "7", "1.50" -> "1.5").
QString shortest(const QString &number);

} // namespace entry
