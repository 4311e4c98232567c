#pragma once
// Rules of the registration screen: the Japanese era date and the texts built
// from the project fields.

#include <QDate>
#include <QString>
#include <QStringList>

namespace registration {

// Year of the era: calendar year - 2018, the first year written "元".
QString eraYear(int calendarYear);

// The date label of the upper bar: era + year "年" month "月" day "日", and
// " /  No." + number when year, month, day and number are all filled in.
QString dateLabel(const QString &era, const QString &year, const QString &month, const QString &day,
                  const QString &number);

// The standard work items offered by the list of the screen, in order.
QStringList standardItems();
// The phrases offered for the project name, in order.
QStringList projectPhrases();

} // namespace registration
