#pragma once
// What the file readers hand to the window: a file is parsed first into the
// header it gives and a list of actions (which field of the header is set,
// which setting takes which number), checked whole, and only then applied in
// the order of the list. Nothing here names or touches a control.

#include "model/header.h"
#include "model/settings.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace files {

// The main-window fields that a file sets.
enum class Field {
    Zatuzaihi,       // consumables rate (real)
    Genbazatupiritu, // site-expense rate (whole number)
    Syokeihiritu,    // overhead rate (whole number)
    Roumutanka,      // labour unit price (whole number)
    TreeCount,       // number of work items
    Sonota,          // factor of an extra expense row; index 0..3
    ItemRows,        // work-item rows of the file (grid rows = value + 1)
    Seikyu5,         // invoice rounding 0 / 1
    Verj,            // format number of the file
    Curitu,          // copper-base factor
    CopperManual,    // manual copper adjustment 0 / 1
    Gengou,          // era name (text)
};

struct Action {
    enum Kind {
        // A field of the document's header := its value as read; its control
        // shows it (a check box or radio button given a new state runs its click).
        Header,
        SetField,   // field := number / text
        Conditions, // the conditions list is put back here
        Caption,    // the window caption is renewed from the project name here
    };
    Kind kind = Header;
    QString text;
    Field field = Field::Zatuzaihi;
    double number = 0;
    int index = 0;
    est::HeaderField header = est::HeaderField::company;

    static Action headerField(est::HeaderField f) {
        Action a;
        a.kind = Header;
        a.header = f;
        return a;
    }
    static Action set(Field f, double v, int index = 0) {
        Action a;
        a.kind = SetField;
        a.field = f;
        a.number = v;
        a.index = index;
        return a;
    }
    static Action setStr(Field f, const QString &t) {
        Action a;
        a.kind = SetField;
        a.field = f;
        a.text = t;
        return a;
    }
    static Action marker(Kind k) {
        Action a;
        a.kind = k;
        return a;
    }
};

// Where a file is wrong and why: `message` is what the user is shown.
struct ParseError {
    int line = -1; // 0-based line of the file, -1 when not one line
    int cell = -1; // 0-based cell of the line, -1 when the whole line
    QString message;
};

template <class T>
using Parsed = std::variant<T, ParseError>;

// ---- helpers shared by the readers and writers ------------------------------

// The write of the document's settings that a SetField action makes; none
// for the work-item count and rows, which are no setting, and for a factor
// of no extra row.
std::optional<est::SettingWrite> settingWrite(const Action &a);

// A field of `header` takes `text` (a text), `ticked` (a tick) or `choice`
// (a choice), and `actions` name it next.
void setHeaderField(est::Header &header, std::vector<Action> &actions, est::HeaderField field, const QString &text,
                    bool ticked = false, int8_t choice = 0);

// "kas" rule of the save dialogs: a name whose last three characters are not
// `ext` (compared case-sensitively) gets "." + ext appended.
QString withExtension(const QString &path, const QString &ext);

// The file name proposed from the project name: path separators, control
// characters and the characters a file name cannot hold become "_";
// bidirectional controls (U+202E ...) are dropped; the name is cut at a whole
// character to `maxBytes` bytes of UTF-8 (room for ".kas" in the 255 bytes a
// file name may have); leading and trailing blanks and dots go.
QString proposedName(const QString &projectName, int maxBytes = 251);

// The conversion error a reader reports for a cell `v` that is no number
// (whole: no whole number), as the number parsing words it; empty when `v`
// converts.
QString conversionMessage(const QString &v, bool whole);

// ---- figures of the header and the settings -----------------------------------

// Whether a field of the header holds a figure that the pricing or the sheet
// computes with: the rates, the labour unit price, the typed expenses, the
// extra expenses' percents and amounts, the tax, social-insurance and NET
// rates, the rounding step and the copper base.
bool holdsFigure(est::HeaderField field);
// Whether a figure's text reads as a number that is not finite or passes
// 15 digits (pricing::withinBounds). Such a figure would carry "INF" or a
// 16-digit amount into the sheet, the print and the workbooks. A text that
// is no number is none: its own check names it.
bool figureBeyondBounds(const QString &text);
bool figureBeyondBounds(double figure);
// The guard's message for a figure of the settings that passes 15 digits:
// "見積書設定の<label>が15桁を超えます。..." (pricing::beyondBoundsText).
QString figureBeyondBoundsMessage(const QString &label);

// The refusal of a file that holds a NUL (U+0000) in line `line` (0-based):
// "ファイルが壊れています。<line + 1>行目に NUL 文字 (0x00) があります。"
QString nulMessage(int line);

// The first character CP932 cannot hold in `rows` (cells), or nothing.
struct BadChar {
    int row = -1, col = -1; // where in `rows`
    QString character;      // the character, "「X」(U+XXXX)"
};
std::optional<BadChar> firstUnencodable(const std::vector<QStringList> &rows);
// The same text with every character CP932 cannot hold replaced by "?".
QString encodableText(const QString &s);

} // namespace files
