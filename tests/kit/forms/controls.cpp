/*
 * Reads a window's controls by name and works out from the estimate and settings file tables which
 * names to expect. Both name lists turn header fields into controls through appendControls, and
 * missingControls joins them and looks each name up in a form.
 */
#include "kit/forms/controls.h"

#include "files/estimate_file.h"
#include "files/settings_file.h"
#include "model/header.h"
#include "platform/controls.h"
#include "platform/form.h"

namespace kit {

QString controlText(const ui::Form &form, const QString &name) {
    const ui::Control *c = form.find(name);
    return c ? c->text() : QString();
}

bool controlChecked(const ui::Form &form, const QString &name) {
    if (auto *b = form.findAs<ui::CheckBox>(name)) return b->checked();
    if (auto *r = form.findAs<ui::RadioButton>(name)) return r->checked();
    return false;
}

// The controls of a field, a choice's one after the other.
static void appendControls(QStringList &names, est::HeaderField field) {
    // Runs through the whole table without stopping at a match, since a choice has one row for
    // each of its controls.
    for (const est::HeaderControl &c : est::headerControls())
        if (c.field == field) names << c.control;
}

QStringList estimateControls() {
    QStringList names;
    for (const files::kas::HeaderCell &c : files::kas::headerCells()) {
        if (!c.header) continue;
        appendControls(names, *c.header);
        if (c.rule == files::kas::Rule::Era) names << est::headerControl(est::HeaderField::eraTyped).control;
    }
    // Keeps the first of equal names, so the order of the cells survives.
    names.removeDuplicates();
    return names;
}

QStringList settingsControls() {
    QStringList names;
    for (const files::kxt::SettingLine &l : files::kxt::lines()) {
        if (!l.header) continue;
        appendControls(names, *l.header);
        if (l.line == 106) names << est::headerControl(est::HeaderField::eraTyped).control;
    }
    return names;
}

QStringList missingControls(const ui::Form &form) {
    QStringList names = estimateControls() + settingsControls();
    // Added by hand, because a settings load sets its caption.
    names << QStringLiteral("N45");
    names.removeDuplicates();
    QStringList missing;
    for (const QString &n : names)
        if (!form.find(n)) missing << n;
    return missing;
}

} // namespace kit
