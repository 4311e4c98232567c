// The print options form: the conditions tick at activation, the invoice
// panel with its amount, tax and both roundings, the typed amount, the
// invoice of a sheet that shows its tax, and the NET option.

#include "kit/document.h"
#include "kit/estimate.h"
#include "kit/kit.h"
#include "sheet/rows.h"
#include "output/printjob.h"
#include "output/printoptions.h"
#include "platform/formats.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString pdfText(const QString &pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(PrintOptions, InvoiceFiguresWithBothRoundings) {
    struct Case {
        double typed, rate;
        int rounding;
        double amount, tax, total;
    };
    const Case cases[] = {
        {123456, 10, 0, 123456, 12345, 135801},
        {123456, 10, 1, 123456, 12346, 135802},
        {1234.5, 10, 1, 1234, 123, 1357}, // halves to even: 1234.5 -> 1234, 123.45 -> 123
        {1234.5, 10, 0, 1234, 123, 1357},
        {2.5, 8, 1, 2, 0, 2},
        {0, 10, 0, 0, 0, 0},
        {-1000.7, 10, 0, -1000, -100, -1100},
    };
    for (const Case &c : cases) {
        const out::InvoiceFigures f = out::invoiceFigures(c.typed, c.rate, c.rounding);
        EXPECT_EQ(f.amount, c.amount) << c.typed << " " << c.rounding;
        EXPECT_EQ(f.tax, c.tax) << c.typed << " " << c.rounding;
        EXPECT_EQ(f.total, c.total) << c.typed << " " << c.rounding;
    }
}

TEST(PrintOptions, InvoicePanel) {
    kit::App app;
    TForm1 &f = *Form1;
    TForm5 &p = *Form5;
    f.Edit51->setText("10");
    f.Edit55->setText("123456");
    f.Edit29->setText("山田商事");
    f.writeSettings({{est::SettingField::seikyu5, 0}});
    app.script.onModal("TForm5", [&](ui::Form &) {
        EXPECT_EQ(p.clientWidth(), 660);
        EXPECT_EQ(p.clientHeight(), 48);
        p.CheckBox1->setChecked(false);
        p.Button2->click();
        EXPECT_TRUE(p.GroupBox1->visible());
        EXPECT_FALSE(p.Panel7->visible());
        EXPECT_EQ(p.clientWidth(), 650);
        EXPECT_EQ(p.clientHeight(), 217);
        EXPECT_EQ(p.Edit3->text(), "7"); // 2025-07-07
        EXPECT_EQ(p.Edit4->text(), "7");
        EXPECT_EQ(p.Edit5->text(), "7");
        EXPECT_EQ(p.Edit2->text(), "山田商事");
        EXPECT_TRUE(p.CheckBox1->checked());
        EXPECT_EQ(p.Edit1->text(), "      123,456");
        EXPECT_EQ(p.Edit6->text(), "    12,345");
        EXPECT_EQ(p.Edit8->text(), "12345");
        EXPECT_EQ(p.Edit9->text(), "      135,801");
        EXPECT_EQ(p.Label9->caption(), "※消費税率 10 ％");
        p.RadioButton2->click();
        EXPECT_EQ(f.seikyu5, 1);
        EXPECT_EQ(p.Edit6->text(), "    12,346");
        EXPECT_EQ(p.Edit9->text(), "      135,802");
        // Typing the amount: the shown text runs one key behind; Enter recalculates.
        p.Edit1Click();
        EXPECT_TRUE(p.Edit7->visible());
        EXPECT_FALSE(p.Edit1->visible());
        p.Edit7->setText("");
        p.Edit7->typeText("1234.5");
        EXPECT_EQ(p.Edit1->text(), "1234.");
        p.Edit7->typeChar(QChar(13));
        EXPECT_EQ(p.Edit7->text(), "1234.5");
        EXPECT_EQ(p.Edit1->text(), "        1,234"); // half to even
        EXPECT_TRUE(p.Edit1->visible());
        EXPECT_FALSE(p.Edit7->visible());
        p.RadioButton1->click();
        EXPECT_EQ(f.seikyu5, 0);
        EXPECT_EQ(p.Edit1->text(), "        1,234");
        p.Button3->click();
        return 0;
    });
    EXPECT_EQ(p.choose(nullptr).mode, 2);
    EXPECT_EQ(f.Edit55->text(), "1234.5"); // the typed text, not the rounded amount
    EXPECT_FALSE(p.GroupBox1->visible());

    // An empty invoice amount opens the panel at 0; a tax rate that is no
    // whole number stops the recalculation with the conversion error.
    f.Edit55->setText("");
    app.script.onModal("TForm5", [&](ui::Form &) {
        EXPECT_TRUE(p.Panel7->visible()); // each activation shows both buttons again
        EXPECT_EQ(p.clientHeight(), 48);
        p.Button2->click();
        EXPECT_EQ(p.Edit1->text(), "            0");
        EXPECT_EQ(p.Edit6->text(), "         0");
        EXPECT_EQ(p.Edit9->text(), "            0");
        f.Edit51->setText("8.5");
        app.script.expectError("8.5");
        ui::dispatch([&] { p.Button5->click(); });
        p.Button4->click();
        return 0;
    });
    EXPECT_EQ(p.choose(nullptr).mode, 0); // nothing kept from the earlier print
}

// The invoice panel and the sheet read the one tax rate of the settings: blanks
// around it aside on both; a rate that is no whole number the sheet takes
// and the panel refuses. The field takes typed digits only: such rates come
// with an estimate file.
TEST(PrintOptions, InvoiceReadsTheTaxRateOfTheSheet) {
    kit::App app;
    TForm1 &f = *Form1;
    TForm5 &p = *Form5;
    kit::items(f, {"1.電灯設備"});
    kit::lines(f, {{.item = "1.電灯設備", .name = "照明器具", .price = "250000", .qty = "4"}});
    kit::current(f, "1.電灯設備", 1);
    struct Case {
        const char *rate; // the settings' "消費税率"
        double percent;   // of the sheet's tax
        const char *invoiceTax;
    };
    const Case cases[] = {
        {"10", 10, "    10,000"}, {" 8 ", 8, "     8,000"}, {"10.5", 10.5, nullptr}, // the panel's conversion error
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        f.Edit51->setText(c.rate);
        f.Button16->click();
        EXPECT_EQ(f.syouhizeigaku, std::trunc(f.sougoukei * c.percent * 0.01));
        f.Edit55->setText("100000");
        f.invoiceTyped = true;
        app.script.onModal("TForm5", [&](ui::Form &) {
            if (c.invoiceTax) {
                p.Button2->click();
                EXPECT_EQ(p.Label9->caption(), QStringLiteral("※消費税率 ") + c.rate + QStringLiteral(" ％"));
                EXPECT_EQ(p.Edit6->text(), c.invoiceTax);
            } else {
                app.script.expectError(c.rate);
                ui::dispatch([&] { p.Button2->click(); });
            }
            p.Button4->click();
            return 0;
        });
        p.showModal();
    }
}

TEST(PrintOptions, InvoiceOfASheetThatShowsItsTax) {
    kit::App app;
    TForm1 &f = *Form1;
    TForm5 &p = *Form5;
    kit::items(f, {"1.電灯設備"});
    kit::lines(f, {{.item = "1.電灯設備", .name = "照明器具", .price = "2500", .qty = "4"}});
    kit::current(f, "1.電灯設備", 1);
    f.CheckBox14->setChecked(true); // the tax row
    f.Button16->click();
    const sheet::Rows &rows = f.doc.sheet().rows;
    const double tax =
        f.StringGrid6->cell(sheet::SubmAmount, sheet::findRow(rows, sheet::Name, sheet::kTax)).toDouble();
    ASSERT_GT(tax, 0);
    const double total = f.sougoukei, net = total - tax;
    // The panel opened on the sheet: its grand total less its tax, the tax once.
    auto opened = [&](double amount) {
        app.script.onModal("TForm5", [&, amount](ui::Form &) {
            p.Button2->click();
            EXPECT_EQ(p.Edit1->text(), txt::invoiceAmountText(amount));
            EXPECT_EQ(p.Edit6->text(), txt::invoiceTaxText(amount * 0.1));
            EXPECT_EQ(p.Edit9->text(), txt::invoiceAmountText(amount * 1.1));
            p.Button3->click();
            return 0;
        });
    };
    ASSERT_EQ(f.Edit51->text(), "10");
    opened(net);
    app.script.onPrint(kit::tempDir() + "/invoice.pdf");
    f.Button79->click();
    EXPECT_EQ(f.Edit55->text(), QString::number(net));
    // The amount the user printed stays as it is, even one equal to the grand total.
    opened(net);
    p.showModal();
    app.script.onModal("TForm5", [&](ui::Form &) {
        p.Button2->click();
        p.Edit1Click();
        p.Edit7->setText("");
        p.Edit7->typeText(QString::number(total));
        p.Edit7->typeChar(QChar(13));
        p.Button3->click();
        return 0;
    });
    p.showModal();
    opened(total);
    p.showModal();
    // A new build puts the sheet's amount back.
    f.Button16->click();
    opened(net);
    p.showModal();
    // A sheet without its tax row: the grand total holds no tax.
    f.CheckBox14->setChecked(false);
    f.Button16->click();
    ASSERT_LT(f.sougoukei, total);
    opened(f.sougoukei);
    p.showModal();
}

// "印刷" on the invoice panel while the typed amount waits for its Enter:
// the invoice prints the amount that is kept, with its own tax and total,
// never the text shown one key behind nor the figures of the amount before.
TEST(PrintOptions, AnAmountTypedWithoutEnterPrintsItsOwnFigures) {
    kit::App app;
    TForm1 &f = *Form1;
    TForm5 &p = *Form5;
    kit::items(f, {"1.電灯設備"});
    kit::lines(f, {{.item = "1.電灯設備", .name = "照明器具", .price = "2500", .qty = "4"}});
    kit::current(f, "1.電灯設備", 1);
    f.Edit51->setText("10");
    f.Button16->click();
    app.script.onModal("TForm5", [&](ui::Form &) {
        p.Button2->click();
        p.Edit1Click();
        p.Edit7->setText("");
        p.Edit7->typeText("150000");
        EXPECT_EQ(p.Edit1->text(), "15000"); // one key behind
        p.Button3->click();
        return 0;
    });
    const QString pdf = kit::tempDir() + "/typed-invoice.pdf";
    app.script.onPrint(pdf, 600);
    f.Button79->click();
    EXPECT_EQ(f.Edit55->text(), "150000");
    ASSERT_TRUE(f.printChoices);
    EXPECT_EQ(f.printChoices->amount, 150000);
    EXPECT_EQ(f.printChoices->tax, 15000);
    EXPECT_EQ(f.printChoices->total, 165000);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("165,000\\s*－\\s*\\(税込\\)")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("消費税額\\s+15,000－")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("[￥¥]\\s+150,000\\b")))) << text.toStdString();
    app.script.verifyDone();
}

TEST(PrintOptions, ActivationTicksConditionsAndRounding) {
    kit::App app;
    TForm1 &f = *Form1;
    TForm5 &p = *Form5;
    for (int r = 1; r < f.StringGrid8->rowCount(); ++r) f.StringGrid8->setCell(1, r, " ");
    f.writeSettings({{est::SettingField::seikyu5, 1}});
    app.script.onModal("TForm5", [&](ui::Form &) {
        EXPECT_FALSE(p.CheckBox4->checked());
        EXPECT_TRUE(p.RadioButton2->checked());
        p.Button1->click();
        return 0;
    });
    EXPECT_EQ(p.choose(nullptr).mode, 1);

    f.StringGrid8->setCell(1, 12, " ■");
    f.writeSettings({{est::SettingField::seikyu5, 0}});
    app.script.onModal("TForm5", [&](ui::Form &) {
        EXPECT_TRUE(p.CheckBox4->checked());
        EXPECT_TRUE(p.RadioButton1->checked());
        // Ticking "ＮＥＴ印刷" opens the NET amount form with the amount; unticking opens nothing.
        kit::editSheet(f, [](est::Sheet &s) { s.grandTotal = 1234567; });
        f.Edit56->setText("100");
        app.script.onModal("TForm7", [](ui::Form &) { return ui::mrOk; });
        p.CheckBox6->setChecked(true);
        EXPECT_EQ(Form7->Edit1->text(), "1,230,000");
        p.CheckBox6->setChecked(false);
        p.Button4->click();
        return 0;
    });
    p.showModal();
    EXPECT_EQ(app.script.modalsShown, (QStringList{"TForm5", "TForm5", "TForm7"}));
}

// The form stands centred over the main window at each showing, whatever
// size it had when it last closed: the bar alone, or the invoice panel
// printed or cancelled.
TEST(PrintOptions, CentredOverTheMainWindowAtEveryShowing) {
    kit::App app;
    TForm1 &f = *Form1;
    TForm5 &p = *Form5;
    f.setBounds(120, 40, 1580, 900);
    auto centred = [&] {
        EXPECT_EQ(p.left(), f.left() + (f.width() - p.width()) / 2);
        EXPECT_EQ(p.top(), f.top() + (f.height() - p.height()) / 2);
    };
    const char *closings[] = {"cancelled invoice", "bar", "printed invoice", "bar"};
    for (const char *closing : closings) {
        SCOPED_TRACE(closing);
        app.script.onModal("TForm5", [&](ui::Form &) {
            EXPECT_EQ(p.clientHeight(), 48);
            centred();
            const std::string how = closing;
            if (how == "bar") p.Button1->click();
            else {
                p.Button2->click();
                (how == "printed invoice" ? p.Button3 : p.Button4)->click();
            }
            return ui::mrNone;
        });
        p.showModal();
    }
}

// The form shows the choices it is given (a tick of "ＮＥＴ印刷" shown so
// opens no NET form) and returns the document and the choices the user left,
// through its own buttons.
TEST(PrintOptions, TakesAndReturnsTheChoicesAsAValue) {
    kit::App app;
    TForm5 &p = *Form5;
    out::PrintChoices shown;
    shown.cover = shown.breakdown = shown.net = true;
    shown.conditions = out::markedConditions(Form1->doc.conditions()) > 0; // as the activation ticks it
    shown.year = "7", shown.month = "1", shown.day = "5";
    shown.amount = 100000, shown.tax = 10000, shown.total = 110000;
    app.script.onModal("TForm5", [&](ui::Form &) {
        EXPECT_TRUE(p.CheckBox1->checked());
        EXPECT_FALSE(p.CheckBox2->checked());
        EXPECT_TRUE(p.CheckBox6->checked());
        EXPECT_EQ(p.Edit9->text(), "      110,000");
        p.CheckBox1->click(); // 表紙 off
        p.CheckBox5->click(); // 金抜き印刷 on
        p.Button1->click();
        return 0;
    });
    const out::PrintRequest r = p.choose(&shown);
    EXPECT_EQ(r.mode, 1);
    out::PrintChoices want = shown;
    want.cover = false;
    want.noAmounts = true;
    EXPECT_TRUE(r.choices == want);
    EXPECT_EQ(app.script.modalsShown, QStringList{"TForm5"});

    // The invoice: "印刷" of the panel returns 2 with the panel's figures;
    // "キャンセル" returns no document, the choices as the user left them.
    app.script.onModal("TForm5", [&](ui::Form &) {
        p.Button2->click();
        p.Button3->click();
        return 0;
    });
    const out::PrintRequest invoice = p.choose(&r.choices);
    EXPECT_EQ(invoice.mode, 2);
    EXPECT_EQ(txt::invoiceAmountText(invoice.choices.amount), p.Edit1->text());
    EXPECT_EQ(txt::invoiceTaxText(invoice.choices.tax), p.Edit6->text());
    EXPECT_EQ(txt::invoiceAmountText(invoice.choices.total), p.Edit9->text());
    EXPECT_TRUE(invoice.choices.cover); // the invoice panel ticks the cover
    app.script.onModal("TForm5", [&](ui::Form &) {
        p.CheckBox3->click(); // 内訳 off
        p.Button4->click();
        return 0;
    });
    const out::PrintRequest cancelled = p.choose(&invoice.choices);
    EXPECT_EQ(cancelled.mode, 0);
    EXPECT_FALSE(cancelled.choices.breakdown);
}

// The print job prints the choices the form returned, and the next showing
// of the form starts from them, whatever the form's controls were set to in
// between.
TEST(PrintOptions, ThePrintJobTakesTheReturnedChoices) {
    kit::App app;
    TForm1 &f = *Form1;
    TForm5 &p = *Form5;
    kit::items(f, {"1.電灯設備"});
    kit::lines(f, {{.item = "1.電灯設備", .name = "照明器具", .price = "2500", .qty = "4"}});
    kit::current(f, "1.電灯設備", 1);
    f.Button16->click();
    app.script.onModal("TForm5", [&](ui::Form &) {
        p.CheckBox2->click(); // 大項目 off
        p.Button1->click();
        return 0;
    });
    app.script.onPrint("");
    f.Button79->click();
    ASSERT_TRUE(f.printChoices);
    EXPECT_FALSE(f.printChoices->summary);
    EXPECT_TRUE(f.printChoices->cover);
    EXPECT_EQ(f.patan, 1);
    p.CheckBox2->setChecked(true);
    app.script.onModal("TForm5", [&](ui::Form &) {
        EXPECT_FALSE(p.CheckBox2->checked());
        p.Button4->click();
        return 0;
    });
    const int beeps = app.script.beeps;
    f.Button79->click();
    EXPECT_EQ(app.script.beeps, beeps + 1);
    EXPECT_EQ(f.patan, 0);
}
