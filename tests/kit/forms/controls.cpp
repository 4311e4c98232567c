#include "kit/forms/controls.h"

#include "files/estimate_file.h"
#include "files/settings_file.h"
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

QStringList missingControls(const ui::Form &form) {
    QStringList names = files::kas::controlNames() + files::kxt::controlNames();
    names << QStringLiteral("N45");
    names.removeDuplicates();
    QStringList missing;
    for (const QString &n : names)
        if (!form.find(n)) missing << n;
    return missing;
}

} // namespace kit
