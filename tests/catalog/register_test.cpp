#include "entry_helpers.h"
#include "kit/keys.h"
#include "kit/document.h"
#include "kit/steps.h"
#include "workspace/click_order.h"

#include <gtest/gtest.h>

using namespace entrytest;

namespace {

const QStringList kPanel = material("101", "分電盤", "L-1", "面", "185000", "2.5", "75");
using Estimate = ThreeItems;

} // namespace

TEST(Register, MaterialPickRegistersAPricedLine) {
    Estimate e;
    Form1->Button2->setEnabled(false);
    fillFromMaterial(kPanel);
    e.app.script.onModal("TForm2", [](ui::Form &) {
        TForm2 &f = *Form2;
        EXPECT_EQ(f.ComboBox5->text(), QStringLiteral("分電盤"));
        EXPECT_EQ(f.Edit11->text(), "185000");
        EXPECT_EQ(f.Edit6->text(), "185,000");
        EXPECT_EQ(f.Edit9->text(), "");
        EXPECT_EQ(f.t_no, 9);
        EXPECT_EQ(f.Panel6->color(), QColor(255, 0, 0));
        EXPECT_TRUE(f.Label47->visible());
        EXPECT_EQ(f.Label47->caption(), "kiv-works");
        pad("2");
        EXPECT_EQ(f.Edit9->text(), "2");
        EXPECT_EQ(f.Label28->caption(), QStringLiteral("提出単価：138750"));
        f.Button14->click();
        EXPECT_FALSE(f.visible());
        return ui::mrOk;
    });
    EXPECT_EQ(Form1->runEntry(), ui::mrOk);
    EXPECT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::No, 1), "1");
    EXPECT_EQ(line1(line::InputNo, 1), "1");
    EXPECT_EQ(line1(line::Item, 1), QStringLiteral("1.電灯設備工事"));
    EXPECT_EQ(line1(line::ItemCode, 1), "1");
    EXPECT_EQ(line1(line::ItemRow, 1), "1");
    EXPECT_EQ(line1(line::Serial, 1), "0000");
    EXPECT_EQ(line1(line::Qty, 1), "2");
    EXPECT_EQ(line1(line::Kind, 1), QStringLiteral("通常品"));
    EXPECT_EQ(line1(line::SupplyRate, 1), "100");
    // Priced by the recalculation that ends the register.
    EXPECT_EQ(line1(line::SubmUnitPrice, 1), "138750");
    EXPECT_EQ(line1(line::Submitted, 1), "277500");
    EXPECT_EQ(line1(line::Labour, 1), "100000");
    EXPECT_EQ(Form1->kidou, 1);
    EXPECT_TRUE(Form1->Button2->enabled());
    // The showing is over: mode flags cleared, fields reset.
    EXPECT_FALSE(Form2->insertsLine);
    EXPECT_FALSE(Form2->editsLine);
    EXPECT_EQ(Form2->ComboBox5->text(), "");
    EXPECT_EQ(Form2->Edit20->text(), "100");
    EXPECT_EQ(Form2->Edit30->text(), "0");
}

TEST(Register, SamePickMergesQuantities) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    pickAndRegister(e.app, kPanel, "3");
    EXPECT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::Qty, 1), "5");
    EXPECT_EQ(line1(line::Submitted, 1), "693750");
    EXPECT_EQ(line1(line::Name, 2), "");

    // Another specification is another line.
    QStringList other = kPanel;
    other[5] = "L-2";
    pickAndRegister(e.app, other, "1");
    EXPECT_EQ(Form1->st1count, 2);
    EXPECT_EQ(line1(line::No, 2), "2");
}

TEST(Register, DecimalQuantityOnMergeIsRefused) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    e.app.script.answer("整数に変換できません");
    pick(e.app, kPanel, [](TForm2 &f) {
        pad("1.5");
        f.Button14->click();
        EXPECT_TRUE(f.visible()); // the entry stays open to be put right
        EXPECT_EQ(Form1->st1count, 1);
        EXPECT_EQ(line1(line::Qty, 1), "2");
        f.Button23->click();
    });
    EXPECT_EQ(e.app.script.dialogCaptions.last(), QStringLiteral("情報"));
    EXPECT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::Qty, 1), "2");
    EXPECT_FALSE(Form2->insertsLine); // the showing ended
}

TEST(Register, NewPriceIsPassedOnToLikeLinesOfOtherItems) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    QStringList labour = material("301", "電工", "", "人", "20000", "1");
    pickAndRegister(e.app, labour, "3");
    QStringList lump = material("110", "蓄電池", "", "式", "50000", "1");
    pickAndRegister(e.app, lump, "1");
    ASSERT_EQ(Form1->st1count, 3);

    currentItem(2);
    QStringList dearer = kPanel;
    dearer[8] = "190000";
    pickAndRegister(e.app, dearer, "1");
    QStringList dearerLabour = labour;
    dearerLabour[8] = "25000";
    pickAndRegister(e.app, dearerLabour, "1");
    QStringList dearerLump = lump;
    dearerLump[8] = "60000";
    pickAndRegister(e.app, dearerLump, "1");
    ASSERT_EQ(Form1->st1count, 6);

    auto rowOf = [](const QString &name, const QString &item) {
        for (int r = 1; r <= Form1->st1count; ++r)
            if (line1(line::Name, r) == name && line1(line::Item, r) == item) return r;
        return 0;
    };
    const QString item1 = QStringLiteral("1.電灯設備工事");
    EXPECT_EQ(line1(line::Price, rowOf(QStringLiteral("分電盤"), item1)), "190000");
    EXPECT_EQ(line1(line::Qty, rowOf(QStringLiteral("分電盤"), item1)), "2");
    EXPECT_EQ(line1(line::Price, rowOf(QStringLiteral("電工"), item1)), "20000");   // labour keeps its price
    EXPECT_EQ(line1(line::Price, rowOf(QStringLiteral("蓄電池"), item1)), "50000"); // a lump sum passes nothing on
}

TEST(Register, EarthworkIsNeverMerged) {
    Estimate e;
    QStringList earth = material("302", "掘削", "", "m3", "1800", "0.5");
    pickAndRegister(e.app, earth, "1");
    pickAndRegister(e.app, earth, "1");
    EXPECT_EQ(Form1->st1count, 2);
}

TEST(Register, UnregisteredItemChecksInOrderAndItsSerial) {
    Estimate e;
    currentItem(3);
    Form1->StringGrid7->setCell(WorkItem::UnregisteredNo, 3, "5");
    QStringList unreg = material("120", QStringLiteral("未登録品"), "", "個", "0", " ");
    const int beeps = e.app.script.beeps;
    pick(e.app, unreg, [&](TForm2 &f) {
        EXPECT_EQ(f.Edit5->text(), "0035");
        f.Button14->click(); // 1. no quantity: only the highlight
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(f.Label28->caption(), QStringLiteral("提出単価：0"));
        pad("4");
        f.Button14->click(); // 2. the price
        EXPECT_EQ(f.Label28->caption(), QStringLiteral("※単価を確認してください。"));
        EXPECT_EQ(f.Edit11->text(), "");
        EXPECT_EQ(f.Edit11->fontColor(), QColor(255, 0, 0));
        EXPECT_EQ(f.t_no, 11);
        f.Button14->click(); // 3. the labour factor
        EXPECT_EQ(f.Label28->caption(), QStringLiteral("※歩掛を確認してください。"));
        EXPECT_EQ(f.t_no, 12);
        f.Button14->click(); // 4. the name, every time
        EXPECT_EQ(f.Label28->caption(), QStringLiteral("※品名を確認してください。"));
        EXPECT_EQ(f.Panel3->color(), QColor(255, 0, 0));
        f.Button14->click();
        EXPECT_EQ(e.app.script.beeps, beeps + 2);
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(Form1->st1count, 0);
        f.ComboBox5->setText(QStringLiteral("特注器具"));
        f.Button14->click();
        EXPECT_FALSE(f.visible());
    });
    ASSERT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::Serial, 1), "0035");
    EXPECT_EQ(line1(line::Price, 1), "0");
    EXPECT_EQ(line1(line::Qty, 1), "4");
    EXPECT_EQ(Form1->StringGrid7->cell(WorkItem::UnregisteredNo, 3), "6");
    // The warnings of a cancelled entry are not given again.
}

TEST(Register, AnnotationLine) {
    Estimate e;
    currentItem(2);
    pick(e.app, kPanel, [](TForm2 &f) {
        f.Button24->click(); // 注 釈
        EXPECT_EQ(f.Edit23->text(), QStringLiteral("注釈行"));
        EXPECT_EQ(f.Edit5->text(), "0002");
        EXPECT_EQ(f.ComboBox5->width(), 480);
        EXPECT_FALSE(f.Edit7->visible());
        EXPECT_EQ(f.Edit11->text(), "");
        f.ComboBox5->setText(QStringLiteral("※分電盤は別途支給"));
        f.Button14->click();
        EXPECT_FALSE(f.visible());
    });
    ASSERT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::Name, 1), QStringLiteral("※分電盤は別途支給"));
    EXPECT_EQ(line1(line::Kind, 1), QStringLiteral("注釈行"));
    EXPECT_EQ(line1(line::Qty, 1), "");
    EXPECT_EQ(line1(line::Price, 1), "0");
    EXPECT_EQ(line1(line::Serial, 1), "0002");
    EXPECT_EQ(Form1->StringGrid7->cell(WorkItem::UnregisteredNo, 2), "1");
}

TEST(Register, EditWritesItsOwnRowWithoutMerging) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    QStringList other = kPanel;
    other[5] = "L-2";
    pickAndRegister(e.app, other, "1");
    // Edit line 2 into a copy of line 1: it stays a line of its own.
    TForm2 &f = *Form2;
    f.editsLine = true;
    f.Edit21->setText("2");
    f.Edit1->setText("101");
    f.Edit2->setText("01");
    f.Edit3->setText("01");
    f.Edit4->setText("01");
    f.Edit5->setText("0000");
    f.ComboBox5->setText(QStringLiteral("分電盤"));
    f.Edit7->setText("L-1");
    f.Edit9->setText("7");
    f.ComboBox6->setText(QStringLiteral("面"));
    f.Edit11->setText("185000");
    f.Edit12->setText("2.5");
    f.Edit17->setText("A");
    f.Edit22->setText(Form1->koumokumei);
    f.Edit30->setText("2");
    f.Edit34->setText("1");
    f.Edit24->setText("10");
    e.app.script.onModal("TForm2", [](ui::Form &) {
        EXPECT_EQ(Form2->Label47->caption(), QStringLiteral("既DATA→7"));
        pad("9");
        Form2->Button14->click();
        return ui::mrOk;
    });
    Form1->runEntry();
    EXPECT_EQ(Form1->st1count, 2);
    EXPECT_EQ(line1(line::Qty, 1), "2");
    EXPECT_EQ(line1(line::Qty, 2), "9");
    EXPECT_EQ(line1(line::Spec1, 2), "L-1");
    EXPECT_EQ(line1(line::InputNo, 2), "2");
}

TEST(Register, CancelledEditDoesNotStopTheNextPickFromMerging) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    Form2->editsLine = true; // an edit, cancelled
    Form2->Edit24->setText("10");
    e.app.script.onModal("TForm2", [](ui::Form &) {
        Form2->Button23->click();
        return ui::mrCancel;
    });
    Form2->showModal();
    EXPECT_FALSE(Form2->editsLine);
    pickAndRegister(e.app, kPanel, "1");
    EXPECT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::Qty, 1), "3");
}

TEST(Register, QuantityOnTheSheetIsTheCorrectedQuantity) {
    Estimate e;
    kit::holdStep(*Form1, TForm1::Step::Sheet); // the sheet build is not what this test is about
    Form1->StringGrid5->hide();
    Form1->StringGrid6->show();
    QStringList m = material("150", "ケーブル", "VVF2.0-2C", "ｍ", "100", "0.01");
    m[11] = "110";
    pickAndRegister(e.app, m, "10");
    ASSERT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::Qty, 1), "9");
    EXPECT_EQ(line1(line::CorrQty, 1), "10");

    // A supply rate of 0 cannot be divided by.
    QStringList z = m;
    z[4] = "ケーブル2";
    z[11] = "0";
    e.app.script.answer("0 では割れません");
    pickAndRegister(e.app, z, "5");
    EXPECT_EQ(Form1->st1count, 1);
    Form1->StringGrid6->hide();
}

TEST(Register, RatesModeForOneItemAndForAll) {
    Estimate e;
    auto ratesMode = [](int itemRow, const QString &costRow) {
        TForm2 &f = *Form2;
        f.Panel31->setTop(0);
        f.Panel31->show();
        f.Panel32->show();
        f.Panel33->show();
        f.Edit25->setText(costRow);
        f.Edit34->setText(QString::number(itemRow));
        f.Edit24->setText("35");
    };
    ratesMode(2, QStringLiteral("塗 装 費"));
    e.app.script.onModal("TForm2", [](ui::Form &) {
        EXPECT_FALSE(Form2->Label47->visible());
        Form2->Edit31->setText("90");
        Form2->Edit26->setText(""); // empty is written as 0
        Form2->Button14->click();
        return ui::mrOk;
    });
    Form1->runEntry();
    ui::StringGrid &g7 = *Form1->StringGrid7;
    EXPECT_EQ(g7.cell(8, 2), "90");
    EXPECT_EQ(g7.cell(9, 2), "0");
    EXPECT_EQ(g7.cell(8, 1), "100");
    EXPECT_EQ(Form1->kidou, 0);
    EXPECT_FALSE(Form2->Panel32->visible());
    EXPECT_EQ(Form2->Panel31->top(), 430);

    ratesMode(1, QStringLiteral("雑材消耗品費"));
    e.app.script.onModal("TForm2", [](ui::Form &) {
        Form2->CheckBox1->setChecked(true);
        Form2->Edit29->setText("80");
        Form2->Edit35->setText("85");
        Form2->Button14->click();
        return ui::mrOk;
    });
    Form1->runEntry();
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(g7.cell(14, r), "80") << r;
        EXPECT_EQ(g7.cell(15, r), "85") << r;
    }
}

// The register hands its lines to the main window's apply step: the estimate
// is marked unsaved, the view shown is refreshed (the per-item view through
// the whole view) and every line is repriced after it, once by the register
// itself.
TEST(Register, RefreshesTheShownViewThenRepricesOnce) {
    Estimate e;
    recorder::ClickOrder clicks;
    clicks.views(*Form1);
    Form1->Button11->click();
    ASSERT_TRUE(Form1->StringGrid5->visible());
    kit::setUnsaved(*Form1, false);
    clicks.order.clear();
    pickAndRegister(e.app, kPanel, "2");
    EXPECT_EQ(Form1->kidou, 1);
    // The whole view reprices on its own; the register's repricing comes last.
    const std::vector<std::string> want = {"whole", "recalc", "item", "recalc"};
    EXPECT_EQ(clicks.order, want);
    EXPECT_EQ(Form1->StringGrid5->cell(line::Submitted, 1), "277500");

    // In the whole view nothing is refreshed: one repricing.
    Form1->Button12->click();
    clicks.order.clear();
    pickAndRegister(e.app, material("150", "ケーブル", "VVF", "ｍ", "100"), "3");
    EXPECT_EQ(clicks.order, std::vector<std::string>{"recalc"});
    EXPECT_EQ(Form1->st1count, 2);
}

// A number the register cannot take keeps the entry open with all that was
// entered; the field at fault takes the focus and the message names it. What
// was refused never turns up in a later entry.
TEST(Register, RefusedNumberKeepsTheEntryOpenAtTheFieldAtFault) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    // A decimal quantity cannot be added to the like line of the same item.
    pick(e.app, kPanel, [&](TForm2 &f) {
        e.app.script.answer("数量は整数で入力してください");
        pad("1.5");
        f.Button14->click();
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(f.Edit9->text(), "1.5");
        EXPECT_TRUE(f.Edit9->focused());
        EXPECT_EQ(f.t_no, 9);
        f.Button13->click(); // C
        pad("3");
        f.Button14->click();
        EXPECT_FALSE(f.visible());
    });
    EXPECT_EQ(line1(line::Qty, 1), "5");

    // A figure from a material file that is no number: full-width digits.
    QStringList wide = material("150", "ケーブル", "VVF", "ｍ", "100", "0.02");
    wide[12] = "５";
    pick(e.app, wide, [&](TForm2 &f) {
        e.app.script.answer("付属率は数値で入力してください");
        typeInto(f.Edit9, "40");
        f.Button14->click();
        EXPECT_TRUE(f.visible());
        EXPECT_TRUE(f.Edit13->focused());
        EXPECT_EQ(f.t_no, 13);
        EXPECT_EQ(f.Panel6->color(), QColor(0, 0, 128)); // no header stays red
        EXPECT_EQ(f.Edit9->text(), "40");
        EXPECT_EQ(f.Edit12->text(), "0.02");
        f.Edit13->dblClick();
        typeInto(f.Edit13, "5");
        f.Button14->click();
        EXPECT_FALSE(f.visible());
    });
    ASSERT_EQ(Form1->st1count, 2);
    EXPECT_EQ(line1(line::AccessoryRate, 2), "5");
    EXPECT_EQ(line1(line::Qty, 2), "40");

    // Refused, then the window closed: the next entry starts afresh.
    pick(e.app, kPanel, [&](TForm2 &f) {
        e.app.script.answer("数量は整数で入力してください");
        pad("1.5");
        f.Button14->click();
        f.windowCloseRequested(); // the window's close box
    });
    pick(e.app, kPanel, [&](TForm2 &f) {
        EXPECT_EQ(f.Edit9->text(), "");
        EXPECT_EQ(f.Label47->caption(), "kiv-works");
        f.ComboBox5->onEnter(); // the focus passes through the name
        pad("10");
        EXPECT_EQ(f.Edit9->text(), "10");
        f.Button14->click();
        EXPECT_FALSE(f.visible());
    });
    EXPECT_EQ(line1(line::Qty, 1), "15");

    // Numbers are read without the blanks around them.
    pickAndRegister(e.app, material("150", "器具", "C", "個", "500", " 0.3"), "1");
    ASSERT_EQ(Form1->st1count, 3);
    EXPECT_EQ(line1(line::LabourFactor, 3), "0.3");
}

// A line without a price ("0", a blank or nothing) is queried in every entry,
// also after an entry that was queried and cancelled.
TEST(Register, AnEntryWithoutAPriceIsQueried) {
    Estimate e;
    const QStringList free = material("150", "器具", "A", "個", "0");
    auto queried = [&](TForm2 &f) {
        f.Button14->click();
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(f.Label28->caption(), QStringLiteral("※単価を確認してください。"));
        EXPECT_EQ(f.t_no, 11);
    };
    pick(e.app, free, [&](TForm2 &f) {
        pad("2");
        queried(f);
        f.Button23->click(); // キャンセル
    });
    pick(e.app, free, [&](TForm2 &f) {
        pad("2");
        queried(f);
        f.Button14->click(); // asked once: a price of 0 is meant
        EXPECT_FALSE(f.visible());
    });
    EXPECT_EQ(line1(line::Price, 1), "0");

    // A price typed away to nothing.
    pick(e.app, material("150", "器具", "B", "個", "1000"), [&](TForm2 &f) {
        pad("2");
        typeInto(f.Edit11, "\b\b\b\b");
        EXPECT_EQ(f.Edit11->text(), "");
        queried(f);
        typeInto(f.Edit11, "900");
        f.Button14->click();
        EXPECT_FALSE(f.visible());
    });
    EXPECT_EQ(line1(line::Price, 2), "900");
}

TEST(Register, AFigureBeyondFifteenDigitsIsRefusedWithTheFormOpen) {
    // Typed into the price field, key by key: a price of 16 digits, and a
    // quantity and price each of 8 digits whose amount has 16.
    const struct {
        const char *qty, *price, *what;
    } cases[] = {{"1", "1234567890123456", "単価"}, {"100000000", "99999999", "積算金額"}};
    for (const auto &c : cases) {
        Estimate e;
        pickAndRegister(e.app, kPanel, "2");
        const QStringList before = Form1->StringGrid1->rowCells(1);
        QStringList other = kPanel;
        other[5] = "L-2";
        e.app.script.answer(QStringLiteral("15桁を超えます"));
        pick(e.app, other, [&](TForm2 &f) {
            f.Edit9->click();
            typeInto(f.Edit9, c.qty);
            f.Edit11->click();
            typeInto(f.Edit11, c.price);
            EXPECT_EQ(f.Edit11->text(), c.price);
            f.Button14->click();
            // Nothing written; the form stays open on the figures typed.
            EXPECT_TRUE(f.visible());
            EXPECT_EQ(f.Edit11->text(), c.price);
            EXPECT_EQ(Form1->st1count, 1);
            EXPECT_EQ(Form1->StringGrid1->rowCells(1), before);
            EXPECT_EQ(line1(line::Name, 2), "");
            // Mended, the same form registers.
            f.Edit11->click();
            typeInto(f.Edit11, "190000");
            f.Button14->click();
            EXPECT_FALSE(f.visible());
        });
        ASSERT_FALSE(e.app.script.shown.isEmpty());
        const QString told = e.app.script.shown.last();
        EXPECT_TRUE(told.contains(QStringLiteral("明細 2行目「分電盤」の")) && told.contains(c.what))
            << told.toStdString();
        EXPECT_EQ(Form1->st1count, 2);
        EXPECT_EQ(line1(line::Price, 2), "190000");
    }
}

// A registration is checked on the estimate it leaves: the line it writes
// priced, and the sheet of every line, the others as they stand. A line
// within bounds whose sheet passes them is refused with the sheet's message
// and writes nothing; lines within both register.
TEST(Register, ALineIsCheckedWithTheSheetItLeaves) {
    const struct {
        const char *name;
        const char *first, *second; // the prices of lines 1 and 2, one piece each
        const char *again;          // then line 1 picked again with this quantity ("" not)
        const char *told;           // how the refusal's message begins ("" registered)
    } cases[] = {
        {"both within", "100000000000000", "100000000000000", "", ""},
        {"line 2 takes the sheet beyond", "400000000000000", "700000000000000", "", "見積書 "},
        {"line 2 alone beyond", "100", "1234567890123456", "", "明細 2行目"},
        {"line 1 summed takes the sheet beyond", "400000000000000", "400000000000000", "1", "見積書 "},
        {"line 1 summed within", "100000000000000", "100000000000000", "2", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Estimate e;
        const QStringList first = material("150", "器具", "A", "個", "1000");
        const QStringList second = material("150", "器具", "B", "個", "1000");
        // Picks `m`, types the quantity and the price as the user does and registers; true when the form closed.
        auto registers = [&](const QStringList &m, const QString &qty, const QString &price) {
            bool closed = false;
            pick(e.app, m, [&](TForm2 &f) {
                f.Edit9->click();
                typeInto(f.Edit9, qty);
                f.Edit11->click();
                typeInto(f.Edit11, price);
                f.Button14->click();
                closed = !f.visible();
                if (!closed) f.Button23->click();
            });
            return closed;
        };
        const bool refusesSecond = *c.told && !*c.again;
        ASSERT_TRUE(registers(first, "1", c.first));
        if (refusesSecond) e.app.script.answer(QString::fromUtf8(c.told));
        ASSERT_EQ(registers(second, "1", c.second), !refusesSecond);
        if (refusesSecond) {
            EXPECT_EQ(Form1->st1count, 1);
            EXPECT_EQ(line1(line::Name, 2), "");
        } else {
            ASSERT_EQ(Form1->st1count, 2);
        }
        if (!*c.again) continue;
        const QStringList before = Form1->StringGrid1->rowCells(1);
        if (*c.told) e.app.script.answer(QString::fromUtf8(c.told));
        EXPECT_EQ(registers(first, c.again, c.first), !*c.told);
        EXPECT_EQ(Form1->st1count, 2);
        if (*c.told) EXPECT_EQ(Form1->StringGrid1->rowCells(1), before);
        else EXPECT_EQ(line1(line::Qty, 1), QString::number(1 + QString::fromUtf8(c.again).toInt()));
    }
}

// A work item's rate typed beyond 15 digits is refused as it is typed, with
// the guard's message and a beep: the field keeps the text it had, and
// nothing reaches the estimate. (A rate of 16 digits was taken in and saved.)
TEST(Register, TypedItemRatesBeyondFifteenDigitsAreRefused) {
    Estimate e;
    struct Row {
        const char *field, *message, *typed, *kept;
    };
    auto typeInto = [&](const std::vector<Row> &rows) {
        e.app.script.onModal("TForm2", [&](ui::Form &) {
            kit::activate(*Form2);
            for (const Row &r : rows) {
                SCOPED_TRACE(r.field);
                auto *field = dynamic_cast<ui::Edit *>(Form2->find(QString::fromLatin1(r.field)));
                field->setText(QString());
                field->setFocus();
                e.app.script.answer(QString::fromUtf8(r.message));
                kit::typeKeys(QString::fromLatin1(r.typed));
                EXPECT_EQ(field->text(), QString::fromLatin1(r.kept));
                EXPECT_EQ(e.app.script.beeps, 1);
                e.app.script.beeps = 0;
            }
            return ui::mrCancel;
        });
        Form2->showModal();
    };

    // The work item's rates (rates mode).
    TForm2 &f = *Form2;
    f.Panel31->setTop(0);
    f.Panel31->show();
    f.Panel32->show();
    f.Panel33->show();
    f.Edit25->setText(QStringLiteral("塗 装 費"));
    f.Edit34->setText("2");
    f.Edit24->setText("36");
    typeInto({{"Edit26", "工事項目の塗装費提出率が15桁を超えます。", "9999999999999999", "999999999999999"},
              {"Edit33", "工事項目の労務費圧縮率が15桁を超えます。", "1234567890123456", "123456789012345"}});
    EXPECT_EQ(Form1->StringGrid7->cell(WorkItem::PaintSubmit, 2), "100");
}

// The form is opened on a line as a value and hands the line typed into it
// back: the form itself writes nothing into the estimate, the main window
// applies what it hands back, once.
TEST(Register, TheFormHandsTheTypedLineBackToTheMainWindow) {
    Estimate e;
    entry::Opening o;
    o.line = QStringList(line::ColumnCount);
    o.line[line::No] = "1";
    o.line[line::C] = "101";
    o.line[line::Serial] = line::kCatalogSerial;
    o.line[line::Name] = QStringLiteral("分電盤");
    o.line[line::Spec1] = "L-1";
    o.line[line::Unit] = QStringLiteral("面");
    o.line[line::Price] = "185000";
    o.line[line::LabourFactor] = "2.5";
    o.line[line::SubmRate] = "75";
    o.line[line::CompRate] = "100";
    o.line[line::SupplyRate] = "100";
    o.note = QStringLiteral("提出単価：138750");
    e.app.script.onModal("TForm2", [](ui::Form &) {
        TForm2 &f = *Form2;
        kit::activate(f);
        EXPECT_EQ(kit::focusedName(f), "Edit9"); // the quantity to be typed
        EXPECT_EQ(f.ComboBox5->text(), QStringLiteral("分電盤"));
        EXPECT_EQ(f.Edit22->text(), QStringLiteral("1.電灯設備工事"));
        kit::typeKeys("12");
        EXPECT_EQ(f.Edit9->text(), "12");
        f.Button14->click();
        EXPECT_FALSE(f.visible());
        EXPECT_EQ(Form1->st1count, 0); // handed back, not written by the form
        return ui::mrOk;
    });
    EXPECT_EQ(Form1->openEntry(Form1->newLineOpening(o)), ui::mrOk);
    ASSERT_EQ(Form1->st1count, 1);
    const QStringList &l = Form1->doc.lines()[1];
    EXPECT_EQ(l.value(line::Name), QStringLiteral("分電盤"));
    EXPECT_EQ(l.value(line::Qty), "12");
    EXPECT_EQ(l.value(line::Item), QStringLiteral("1.電灯設備工事"));
    EXPECT_EQ(l.value(line::ItemRow), "1");
    EXPECT_EQ(l.value(line::InputNo), "1");
    EXPECT_EQ(l.value(line::SubmUnitPrice), "138750");
    EXPECT_EQ(Form1->kidou, 1);
    EXPECT_FALSE(Form2->takeEntered().has_value()); // applied once
}
