// Entries typed on the keyboard from the estimate sheet: the calculator
// opened on a line's rate takes digits, ".", the operators, Backspace, Enter
// (入力) and Esc (close) as from its keys, and hands back nothing when
// nothing was entered; the unit dialog applies a unit typed into it however
// it is closed.

#include "kit/keys.h"
#include "kit/kit.h"
#include "model/line.h"
#include "model/workitems.h"
#include "sheet/rows.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The estimate of three work items whose first line is 6 台 of LED照明器具 at
// 12000 yen, submitted at 100 %.
struct Windows {
    kit::App app{{.args = {kit::fixtures() + "files/windows.kas"}}};
    int row = sheet::findRow(Form1->doc.sheet().rows, sheet::Name, QStringLiteral("LED照明器具"));
};

QString ledRate() { return Form1->doc.lines()[1][line::SubmRate]; }

// Keys as the keyboard sends them: "\r" Enter, "\b" Backspace, "\x1b" Esc;
// "#" is the calculator's "7" pressed with the mouse, "@" a click on its display.
void keys(const QString &s) {
    for (QChar k : s) {
        if (k == u'#') QTest::mouseClick(dentakukun->Button70->widget(), Qt::LeftButton);
        else if (k == u'@') QTest::mouseClick(dentakukun->Label197->widget(), Qt::LeftButton);
        else if (k == u'\r') kit::pressKey(Qt::Key_Return, "\r");
        else if (k == u'\b') kit::pressKey(Qt::Key_Backspace, "\b");
        else if (k == u'\x1b') kit::pressKey(Qt::Key_Escape, "\x1b");
        else kit::typeKeys(QString(k));
    }
}

} // namespace

TEST(SheetCalculatorKeys, TheCalculatorOnALineRateTakesTheKeyboard) {
    struct Case {
        const char *typed;
        const char *display; // before the last key
        const char *rate;    // the line's 提出率 afterwards ("" unchanged)
    };
    const Case cases[] = {
        {"80\r", "80", "80"},
        {"95\b0\r", "90", "90"}, // Backspace takes the last digit back
        {"87.5\r", "87.5", "87.5"},
        {"40+45\r", "45", "85"}, // 入力 hands back the result, not the operand shown
        {"#@5\r", "75", "75"},    // keys and the display clicked keep the keyboard and Enter on 入力
        {"\r", "0", ""},         // nothing entered: nothing written
        {"75\x1b", "75", ""},    // Esc closes without a figure
    };
    Windows w;
    ASSERT_GT(w.row, 0);
    ASSERT_EQ(ledRate(), "100");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = ledRate();
        const auto lines = Form1->StringGrid1->rows();
        QString shown;
        w.app.script.onModal("Tdentakukun", [&](ui::Form &f) {
            kit::activate(f);
            const QString typed = QString::fromUtf8(c.typed);
            keys(typed.chopped(1));
            shown = dentakukun->Label197->caption();
            keys(typed.right(1));
            EXPECT_FALSE(f.visible());
            return ui::mrCancel;
        });
        Form1->StringGrid6->userDoubleClick(sheet::SubmRate, w.row);
        EXPECT_EQ(shown, c.display);
        if (*c.rate) EXPECT_EQ(ledRate(), c.rate);
        else EXPECT_EQ(Form1->StringGrid1->rows(), lines) << before.toStdString();
        w.app.script.verifyDone();
    }
}

// 入力 pressed on the untouched display writes nothing: the line keeps its
// rate and the sheet its total.
TEST(SheetCalculatorKeys, InputOnTheUntouchedDisplayWritesNothing) {
    Windows w;
    const auto lines = Form1->StringGrid1->rows();
    const auto sheet = Form1->StringGrid6->rows();
    w.app.script.onModal("Tdentakukun", [](ui::Form &f) {
        kit::activate(f);
        EXPECT_EQ(dentakukun->Label197->caption(), "0");
        QTest::mouseClick(dentakukun->Button1->widget(), Qt::LeftButton); // 入力
        EXPECT_FALSE(f.visible());
        return ui::mrOk;
    });
    Form1->StringGrid6->userDoubleClick(sheet::SubmAmount, w.row);
    EXPECT_EQ(Form1->StringGrid1->rows(), lines);
    EXPECT_EQ(Form1->StringGrid6->rows(), sheet);
    EXPECT_EQ(Form1->kidou, 0);
}

// A unit typed into the unit dialog of a summary row is the work item's,
// also when the window is closed rather than a unit picked; closed untouched,
// the dialog changes nothing, whatever unit it showed the last time.
TEST(SheetUnitDialog, ATypedUnitIsAppliedWhenTheWindowCloses) {
    Windows w;
    const int item = 2; // 1-1.電灯設備, unit 式
    ASSERT_EQ(Form1->doc.items()[item][WorkItem::SheetUnit], QStringLiteral("式"));
    Form6->ComboBox6->setText(QStringLiteral("台")); // left from an earlier use
    w.app.script.onModal("TForm6", [](ui::Form &f) {
        kit::activate(f);
        f.close(); // the window's close box
        return ui::mrCancel;
    });
    Form1->StringGrid6->userDoubleClick(sheet::Unit, item);
    EXPECT_EQ(Form1->doc.items()[item][WorkItem::SheetUnit], QStringLiteral("式"));
    EXPECT_EQ(Form1->kidou, 0);

    w.app.script.onModal("TForm6", [](ui::Form &f) {
        kit::activate(f);
        keys("\b\b\b");
        kit::typeKeys(QStringLiteral("ｍ"));
        f.close();
        return ui::mrCancel;
    });
    Form1->StringGrid6->userDoubleClick(sheet::Unit, item);
    EXPECT_EQ(Form1->doc.items()[item][WorkItem::SheetUnit], QStringLiteral("ｍ"));
    EXPECT_EQ(Form1->StringGrid6->cell(sheet::Unit, item), QStringLiteral("ｍ"));
    EXPECT_NE(Form1->kidou, 0);

    // Enter on the unit typed closes the dialog with it.
    w.app.script.onModal("TForm6", [](ui::Form &f) {
        kit::activate(f);
        kit::typeKeys(QStringLiteral("巻"));
        kit::pressKey(Qt::Key_Return, "\r");
        EXPECT_FALSE(f.visible());
        return ui::mrCancel;
    });
    Form1->StringGrid6->userDoubleClick(sheet::Unit, item);
    EXPECT_EQ(Form1->doc.items()[item][WorkItem::SheetUnit], QStringLiteral("巻"));
}
