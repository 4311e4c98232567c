#pragma once
// Workbook checks for tests: readable formats and values in failure
// messages, and the comparison of a model with the file read back.

#include "platform/xlsxfile.h"

#include <gtest/gtest.h>

#include <ostream>

namespace xls {

inline void PrintTo(const Format &f, std::ostream *os) {
    *os << "{font '" << f.fontName.toStdString() << "' " << f.fontSize << (f.bold ? " bold" : "") << " u"
        << int(f.underline) << " color " << f.fontColor << " h" << f.hAlign << " v" << f.vAlign << " rot "
        << f.orientation << (f.wrap ? " wrap" : "") << (f.shrink ? " shrink" : "") << " borders " << f.left.style << "/"
        << f.left.weight << " " << f.right.style << "/" << f.right.weight << " " << f.top.style << "/" << f.top.weight
        << " " << f.bottom.style << "/" << f.bottom.weight << " nf '" << f.numberFormat.toStdString() << "' fill "
        << f.interiorColor << "}";
}

inline void PrintTo(const Value &v, std::ostream *os) {
    *os << "{kind " << int(v.kind) << " " << v.number << " '" << v.text.toStdString() << "'}";
}

} // namespace xls

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace kit {

// Every cell, merge and set column width of the model in the workbook read
// back from its file: type, value, formula, stored result and format.
inline void expectSameCells(const xls::Workbook &model, const xls::Workbook &file) {
    ASSERT_EQ(file.sheetCount(), model.sheetCount());
    for (int i = 0; i < model.sheetCount(); ++i) {
        const xls::Sheet &m = model.sheetAt(i), &b = file.sheetAt(i);
        EXPECT_EQ(b.name(), m.name());
        EXPECT_EQ(b.merges(), m.merges()) << m.name().toStdString();
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.columnWidth(c) >= 0)
                EXPECT_NEAR(b.columnWidth(c), m.columnWidth(c), 0.08) << m.name().toStdString() << " col " << c;
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.colCount(r); ++c) {
                const xls::Cell &x = m.cell(r, c), &y = b.cell(r, c);
                const std::string at = m.name().toStdString() + "!" + xls::refName(r, c).toStdString();
                EXPECT_EQ(y.type, x.type) << at;
                EXPECT_EQ(y.number, x.number) << at;
                EXPECT_EQ(y.text, x.text) << at;
                EXPECT_EQ(y.formula, x.formula) << at;
                EXPECT_EQ(y.result(), x.result()) << at;
                EXPECT_EQ(file.format(y.fmt), xls::asWritten(model, model.format(x.fmt))) << at;
            }
    }
}

} // namespace kit
