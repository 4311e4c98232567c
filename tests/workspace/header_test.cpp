// The header's controls and the document: a value typed, ticked, picked or
// given by code is a change of its field; the document shown in a control
// makes no second change.

#include "kit/keys.h"
#include "kit/kit.h"

#include <gtest/gtest.h>

using H = est::HeaderField;

// Typed with the keys on the settings panel: the document holds the text as
// typed and the number it reads.
TEST(Header, TypedFiguresReachTheDocumentWithTheirNumbers) {
    kit::App app;
    TForm1 &f = *Form1;
    f.Button46->click();
    kit::activate(f);
    const struct {
        ui::Edit *e;
        H field;
        const char *typed;
        double number;
    } rows[] = {{f.Edit51, H::taxRate, "10", 10}, {f.Edit21, H::labourPrice, "18500", 18500},
                {f.Edit19, H::siteRate, "7", 7}, {f.Edit40, H::extra1Amount, "12000", 12000}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        r.e->setText(QString());
        r.e->setFocus();
        kit::typeKeys(QString::fromLatin1(r.typed));
        EXPECT_EQ(f.doc.header().*est::headerControl(r.field).text, r.typed);
        EXPECT_EQ(est::toReal(f.doc.header(), r.field), r.number);
    }
    EXPECT_EQ(est::taxRate(f.doc.header()).percent(), 10);
    // A key that leaves the field without a number: the document holds that too.
    f.Edit51->setFocus();
    kit::pressKey(Qt::Key_Backspace);
    kit::pressKey(Qt::Key_Backspace);
    EXPECT_EQ(f.doc.header().taxRate, "");
    EXPECT_TRUE(est::taxRate(f.doc.header()).blank());
    EXPECT_FALSE(est::figure(f.doc.header(), H::taxRate).real);
}

// The document written and shown: each control is told its new value once,
// and a check box's click (run as its state changes) finds the document
// ticked already. Code that gives a control a value changes the document
// before the control's handlers run, as typing does.
TEST(Header, ShownValuesAreNoSecondChange) {
    kit::App app;
    TForm1 &f = *Form1;
    int told = 0;
    const ui::Handler tell = f.Edit22->onValue;
    f.Edit22->onValue = [&] {
        ++told;
        tell();
    };
    f.writeHeader({{H::project, QStringLiteral("新築工事")}});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(f.doc.header().project, "新築工事");
    EXPECT_EQ(f.Edit22->text(), "新築工事");

    const bool before = f.doc.header().clientSupplied;
    int clicks = 0;
    bool seen = before;
    f.CheckBox18->onClick = [&] {
        ++clicks;
        seen = f.doc.header().clientSupplied;
    };
    f.writeHeader({{H::clientSupplied, QString(), !before}});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seen, !before);
    EXPECT_EQ(f.CheckBox18->checked(), !before);

    f.Button46->click();
    kit::activate(f);
    QString seenName;
    f.Edit52->onChange = [&] { seenName = f.doc.header().labourName; };
    f.Edit52->setFocus();
    f.Edit52->selectAll();
    kit::typeKeys(QStringLiteral("工"));
    EXPECT_EQ(seenName, "工");
    EXPECT_EQ(f.doc.header().labourName, "工");
    f.Edit22->setText(QStringLiteral("改修"));
    EXPECT_EQ(f.doc.header().project, "改修");
    f.CheckBox18->setChecked(before);
    EXPECT_EQ(f.doc.header().clientSupplied, before);

    // The two radio buttons of a choice: the checked one names it.
    f.RadioButton4->setChecked(true);
    EXPECT_EQ(f.doc.header().socialNote, 1);
    f.RadioButton3->setChecked(true);
    EXPECT_EQ(f.doc.header().socialNote, 0);
    f.writeHeader({{H::socialNote, QString(), false, 1}});
    EXPECT_TRUE(f.RadioButton4->checked());
    EXPECT_FALSE(f.RadioButton3->checked());
    EXPECT_EQ(f.doc.header().socialNote, 1);
}
