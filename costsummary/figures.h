#pragma once
// The figures of the cost summary sheet "原価集計表": the cells that the sums
// of the estimate lines and the figures of the estimate sheet fill, by A1
// address, exactly as they will stand in the workbook: the sums of the lines
// are written in once they are done, and the figures of the estimate sheet
// read some of them back and add to them. The workbook builder copies them
// into the sheet after its frame and formulas.

#include "model/sheetrow.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace cost {

// The number format a figure cell receives ("1,000" or "1.23" as the example
// text in the spreadsheet: thousands separators, two decimals).
enum class NumFmt { None, Thousands, TwoDecimals };

struct Fig {
    enum Kind { Blank, Int, Real, Text };
    Kind kind = Blank;
    qint64 i = 0;
    double r = 0;
    QString text; // Text: always a literal string, never a formula
    NumFmt fmt = NumFmt::None;
    bool shrink = false;
    int fontSize = 0; // 0: the cell keeps its size

    double number() const; // Blank 0; Text read as a cell number (throws)
    QString valueText() const;
};

class Figures {
public:
    // The cell at addr, created blank on first use.
    Fig &at(const QString &addr);
    const Fig *find(const QString &addr) const;
    // The value read back as a number: an absent or blank cell is 0.
    double number(const QString &addr) const;
    QString text(const QString &addr) const;

    void setInt(const QString &addr, qint64 v, NumFmt fmt = NumFmt::Thousands);
    void setReal(const QString &addr, double v, NumFmt fmt);
    void setText(const QString &addr, const QString &t);
    // A cell of the estimate sheet: a number (the one it holds, or its text
    // read as a plain number) becomes a number, an empty text a blank that
    // keeps its format, anything else a literal string.
    void setSheetFigure(const QString &addr, const sheet::Cell &c, NumFmt fmt = NumFmt::Thousands);

    // In the order of their first write.
    const std::vector<QString> &order() const { return order_; }
    QStringList merges; // ranges merged by the figures ("W53:W54")

private:
    std::map<QString, Fig> cells_;
    std::vector<QString> order_;
};

// A1 name of a column letter and a row number ("C" + 7 = "C7").
inline QString addr(const char *col, int row) { return QString::fromLatin1(col) + QString::number(row); }

} // namespace cost
