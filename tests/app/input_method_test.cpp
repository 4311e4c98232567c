// Which fields keep the desktop's input method (Japanese conversion): the
// text fields do; the fields for numbers, dates, codes and the copper base
// take direct input only, so that digits typed with the conversion on
// arrive as digits.

#include "kit/keys.h"
#include "kit/kit.h"

#include <gtest/gtest.h>

TEST(InputMethod, NumberDateCodeAndCopperFieldsTakeDirectInputTextFieldsKeepIt) {
    kit::App app;
    ui::allForms(); // every window made
    const struct {
        ui::Form *form;
        const char *field;
        int direct;
    } rows[] = {
        // the registration screen
        {Form1, "Edit25", 1}, {Form1, "Edit26", 1}, {Form1, "Edit27", 1}, {Form1, "Edit28", 1},
        {Form1, "Edit29", 0}, {Form1, "Edit22", 0}, {Form1, "Edit60", 0}, {Form1, "Edit1", 0},
        // the copper base and the unit
        {Form6, "ComboBox1", 1}, {Form6, "ComboBox6", 0},
        // the line entry form: codes, numbers and the labour factor; name, specification, unit
        {Form2, "Edit1", 1}, {Form2, "Edit5", 1}, {Form2, "Edit9", 1}, {Form2, "Edit11", 1},
        {Form2, "Edit12", 1}, {Form2, "Edit20", 1}, {Form2, "ComboBox5", 0}, {Form2, "Edit7", 0},
        {Form2, "ComboBox6", 0}, {Form2, "Edit17", 0},
        // the settings panel's numbers
        {Form1, "Edit21", 1}, {Form1, "Edit57", 1},
    };
    for (const auto &r : rows) {
        ui::Control *c = r.form->find(QString::fromUtf8(r.field));
        ASSERT_NE(c, nullptr) << r.field;
        EXPECT_EQ(kit::directInput(c), r.direct) << r.form->className().toStdString() << "." << r.field;
    }
    // Every digits-only field of every window takes direct input.
    int digitsOnly = 0;
    for (ui::Form *f : ui::allForms())
        for (ui::Control *c : f->controls())
            if (auto *e = dynamic_cast<ui::Edit *>(c); e && e->numbersOnly()) {
                ++digitsOnly;
                EXPECT_EQ(kit::directInput(e), 1) << (f->className() + "." + e->name()).toStdString();
            }
    EXPECT_GT(digitsOnly, 30);
    // Digits typed into a date field arrive as they are.
    Form1->Button14->click();
    kit::activate(*Form1);
    Form1->Edit26->setText("");
    Form1->Edit26->setFocus();
    kit::typeKeys("12");
    EXPECT_EQ(Form1->Edit26->text(), "12");
}
