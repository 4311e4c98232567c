#pragma once
// The conditions list of the estimate ("見積条件書"): 45 numbered condition
// texts, each with an apply mark, held in rows 1..45 of StringGrid8 (column 0
// number, 1 mark, 2 text), and the reference list "jyouken.DATA" kept in the
// program folder. Plain functions over the grid's row store; the handlers in
// conditions_form1.cpp call them, printing and the workbook read the items.

#include <QString>
#include <QStringList>
#include <vector>

namespace conditions {

using Rows = std::vector<QStringList>;

constexpr int kCount = 45; // conditions, rows 1..45
constexpr int kNumberCol = 0, kMarkCol = 1, kTextCol = 2;

// The apply mark: a blank followed by the black square.
inline const QString &mark() {
    static const QString m = QStringLiteral(" ■");
    return m;
}

// One row of the list.
struct ConditionItem {
    QString number; // column 0
    QString mark;   // column 1: " ■" printed, empty or " " not
    QString text;   // column 2
    bool applies() const { return mark == conditions::mark(); }
};

// Row r (1..45) of the grid; missing cells read as "".
ConditionItem itemAt(const Rows &rows, int r);
// Rows 1..45.
std::vector<ConditionItem> items(const Rows &rows);

// The mark after a click on the mark cell: " ■" -> "", "" or " " -> " ■",
// any other text stays.
QString clickedMark(const QString &cell);

// The reference list may be saved when one of the rows 1..44 has a text in
// column 2 (one blank counts as text).
bool canSave(const Rows &rows);

// Marks off: column 1 of rows 1..45 := " ".
void clearMarks(Rows &rows);
// Marks and texts cleared: columns 1 and 2 of rows 1..45 := " "; numbers kept.
void clearAll(Rows &rows);

// The reference file "jyouken.DATA": 45 comma-text lines, one per row
// (number, mark, text), CP932, CR LF.
struct ConditionsFile {
    static QString fileName() { return QStringLiteral("jyouken.DATA"); }
    // The 45 lines of rows 1..45.
    static QStringList lines(const Rows &rows);
    // Writes the file (replacing it whole; a failed write leaves the old one).
    static void save(const QString &path, const Rows &rows);
    // Fills rows 1..45 from the file's lines 1..45: each row is emptied, then
    // takes the line's first three cells (an empty cell of the line becomes
    // " ", cells the line lacks stay ""). A missing file changes nothing and
    // throws txt::FileError; a file of fewer than 45 lines fills the rows it
    // has lines for and then throws txt::FileError.
    static void load(const QString &path, Rows &rows);
    // Fills rows from lines as load() does; returns the rows filled.
    static int apply(const QStringList &lines, Rows &rows);
};

} // namespace conditions
