// The estimate read hands the numbers it checked over to the document.

#include "files/estimate_file.h"
#include "kit/model/estimate_gen.h"
#include "model/cellnumbers.h"
#include "model/document.h"
#include "model/line.h"
#include "platform/commatext.h"

#include <gtest/gtest.h>

namespace {

using namespace line;

TEST(CellNumbers, TheReadHandsOverTheNumbersItChecked) {
    QStringList text = gen::estimateFile({.lines = 60, .items = 6, .headerFile = SEKISAN_TEST_FIXTURES "/files/windows.kas"});
    // A line's quantity typed with a blank and another's as "1.50".
    const int first = int(text.size()) - 60;
    QStringList a = txt::readCommaText(text[first], files::kas::Cells), b = txt::readCommaText(text[first + 1], files::kas::Cells);
    a[Qty] = " ";
    b[Qty] = "1.50";
    text[first] = txt::commaText(a);
    text[first + 1] = txt::commaText(b);
    auto parsed = files::kas::parse(text);
    ASSERT_TRUE(std::holds_alternative<files::kas::Estimate>(parsed));
    files::kas::Estimate e = std::move(std::get<files::kas::Estimate>(parsed));
    ASSERT_EQ(e.lineNumbers.size(), e.lines.size());
    for (size_t i = 0; i < e.lines.size(); ++i) EXPECT_EQ(e.lineNumbers[i], est::LineNumbers(e.lines[i])) << i;
    EXPECT_EQ(e.lineNumbers[0].of(Qty).state, est::CellNumber::Blank);
    EXPECT_EQ(e.lineNumbers[1].of(Qty), est::numberCell(1.5));

    // The document takes them as they come: the load reads no cell again.
    e.lineNumbers[2].setColumn(Price, est::numberCell(-1));
    est::Document doc;
    est::replace(doc, files::kas::openedDocument(e));
    EXPECT_EQ(est::lineNumber(doc, 3, Price), -1);
    est::Change mend;
    mend.line(Price, 3, "1");
    est::apply(doc, mend);
    EXPECT_FALSE(est::numbersAgree(doc));
}

} // namespace
