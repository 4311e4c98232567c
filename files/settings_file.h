#pragma once
// The settings file (*.kxt, 105 lines) and the reference values
// "setutei.kxt" (the same 105 lines and 14 more, 119). One value a line; the
// position of a line is its only key. Values are the texts of fields of the
// estimate's header as their controls show them, "1"/"0" for ticks; a line
// a short file lacks reads as "".

#include "files/records.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace files::kxt {

inline constexpr int SettingsLines = 105;
inline constexpr int ReferenceLines = 119;
inline const QString ReferenceFile = QStringLiteral("setutei.kxt");
// The largest settings or reference file the loads read: a real one holds a
// few kilobytes; a larger file is refused at once.
inline constexpr qint64 MaxFileBytes = qint64(1) * 1024 * 1024;

enum class Form {
    Text,     // the field's text
    Flag,     // "1" ticked / "0"; reading: "1" ticks, "0" unticks, else leaves it
    Inverted, // "0" ticked / "1"
    Radio34,  // "1" RadioButton3 selected, else "0"
    Reserved, // written empty, ignored
};

struct SettingLine {
    int line;
    QString control; // the name of the field's control ("" for a reserved line)
    Form form;
    QString def;   // the value an empty line reads as ("" = none)
    bool blankToo; // " " reads as `def` too
    bool zeroToo;  // "0" reads as `def` too
    QString label; // what the user calls it
    std::optional<est::HeaderField> header; // the field of the header the line keeps
};

// Lines 0 .. 118 in order.
const std::vector<SettingLine> &lines();

// What the writer reads of the document.
struct Source {
    const est::Header *header = nullptr; // empty texts and no ticks without one
};
// The first `count` lines (105 or 119).
QStringList collect(const Source &s, int count);
// What the user calls line k.
QString placeOf(int line);

// The four rates the fields are derived from, read strictly: the consumables
// rate a real, the site-expense and overhead rates and the labour unit price
// whole numbers. `texts` are Edit18 .. Edit21.
struct Rates {
    double zatuzaihi = 0, genbazatupiritu = 0, syokeihiritu = 0, roumutanka = 0;
};
Parsed<Rates> readRates(const QStringList &texts, int firstLine = -1);
// The same from the numbers the header's four fields read when they were written.
Parsed<Rates> readRates(const est::Header &h);

struct Settings {
    // Lines 0 .. count-1, in order: the fields of the header the file sets
    // (Action::Header, their values in `header`) and the era's setting.
    std::vector<Action> actions;
    est::Header header; // the header as the file gives it
    Rates rates;                 // from lines 16 .. 19
    QString dataFolder;          // line 85
    QString labourName;          // line 88 as applied
    QString era;                 // line 106 as applied (reference values only)
};
// Reads lines 0 .. count-1 of a file; rates that are not numbers are an error.
Parsed<Settings> parse(const QStringList &fileLines, int count);

} // namespace files::kxt
