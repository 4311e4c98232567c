#pragma once
// Test helpers for the line entry form: work items and materials put straight
// into the main window's grids, and a material pick filled as the material
// list does it.

#include "model/line.h"
#include "kit/document.h"
#include "kit/kit.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "model/workitems.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace entrytest {

// Work items "1.電灯設備工事", "2.動力設備工事", ... in rows 1..n; item 1 current.
inline void workItems(const QStringList &names) {
    ui::StringGrid &g7 = *Form1->StringGrid7;
    for (int i = 0; i < names.size(); ++i) {
        QStringList c = WorkItem::newItem(names[i], i + 1);
        c[WorkItem::Name] = QString::number(i + 1) + "." + names[i];
        c[WorkItem::UnregisteredNo] = QString();
        g7.setRowCells(i + 1, c);
    }
    kit::itemCount(*Form1, int(names.size()));
}

inline void currentItem(int row) {
    Form1->nodrow = row;
    Form1->koumokumei = Form1->StringGrid7->cell(WorkItem::Name, row);
    Form1->showItemLabel(Form1->koumokumei);
    Form1->labelItemRow = row;
}

// The running program with three work items, item 1 current, labour at 20000 a day.
struct ThreeItems {
    kit::App app;
    ThreeItems() {
        workItems({"電灯設備工事", "動力設備工事", "弱電設備工事"});
        currentItem(1);
        Form1->writeSettings({{est::SettingField::roumutanka, 20000}});
    }
};

// A catalogue material (MaterialEntry columns 0..18).
inline QStringList material(const QString &c, const QString &name, const QString &spec1, const QString &unit,
                            const QString &price, const QString &factor = "1", const QString &subm = "100") {
    return {c, "01", "01", "01", name, spec1, "", unit, price, "A", factor, "100", "0", "0", "0", "0", "100", subm, ""};
}

// Fills the form from a material as the material list's double-click does.
inline void fillFromMaterial(const QStringList &m) {
    TForm2 &f = *Form2;
    f.Edit21->setText(QString::number(Form1->st1count + 1));
    f.Edit1->setText(m[0]);
    f.Edit2->setText(m[1]);
    f.Edit3->setText(m[2]);
    f.Edit4->setText(m[3]);
    f.Edit5->setText(
        m[4] == line::kUnregisteredName
            ? line::serialFor(Form1->nodrow, Form1->StringGrid7->cell(WorkItem::UnregisteredNo, Form1->nodrow))
            : line::kCatalogSerial);
    f.ComboBox5->setText(m[4]);
    f.Edit7->setText(m[5]);
    f.Edit8->setText(m[6]);
    f.Edit17->setText(m[9]);
    f.ComboBox6->setText(m[7]);
    f.Edit19->setText(m[16]);
    f.Edit20->setText(m[17]);
    f.Edit11->setText(txt::realToStr(txt::roundHalfAway(txt::cellReal(m[8]))));
    f.Edit12->setText(m[10]);
    f.Edit18->setText(m[11]);
    f.Edit13->setText(m[12]);
    f.Edit14->setText(m[13]);
    f.Edit15->setText(m[14]);
    f.Edit16->setText(m[15]);
    f.Edit22->setText(Form1->koumokumei);
    f.Edit24->setText("10");
    f.Edit34->setText(QString::number(Form1->nodrow));
    if (auto s = txt::roundHalfAway(txt::toReal(f.Edit11->text()) * txt::toReal(m[17]) / 100); true)
        f.Label28->setCaption(QStringLiteral("提出単価：") + txt::realToStr(s));
    f.insertsLine = true;
}

// The form's keypad key with that caption.
inline ui::Button *padKey(const QString &caption) {
    TForm2 &f = *Form2;
    for (ui::Button *b : {f.Button1, f.Button2, f.Button3, f.Button4, f.Button5, f.Button6, f.Button7, f.Button8,
                          f.Button9, f.Button10, f.Button11})
        if (b->caption() == caption) return b;
    ADD_FAILURE() << "no key " << caption.toStdString();
    return f.Button11;
}
inline void pad(const QString &keys) {
    for (QChar k : keys) padKey(QString(k))->click();
}

// Picks a material, plays the user in the form and returns the modal result.
inline int pick(kit::App &app, const QStringList &m, std::function<void(TForm2 &)> user) {
    fillFromMaterial(m);
    app.script.onModal("TForm2", [user](ui::Form &) {
        user(*Form2);
        return ui::mrCancel;
    });
    return Form1->runEntry();
}

// Picks a material, types the quantity on the keypad and registers.
inline void pickAndRegister(kit::App &app, const QStringList &m, const QString &quantity) {
    pick(app, m, [&](TForm2 &f) {
        pad(quantity);
        f.Button14->click();
    });
}

// Types `keys` into the control's widget with real key events, as the
// keyboard does ("\r" is Enter, "\b" backspace).
inline void typeInto(ui::Control *c, const QString &keys) { QTest::keyClicks(c->widget(), keys); }

inline QString line1(int col, int row) { return Form1->StringGrid1->cell(col, row); }

} // namespace entrytest
