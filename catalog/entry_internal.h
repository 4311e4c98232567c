#pragma once
// What the line entry form's code files share: the highlight colours and the
// main window's settings controls, found by name.

#include "app/forms.h"

#include <QColor>

namespace entry {

inline const QColor kRed{255, 0, 0};
inline const QColor kNavy{0, 0, 128};
inline const QColor kBlack{0, 0, 0};

template <class T> T *mainControl(const char *name) {
    return Form1 ? Form1->findAs<T>(QString::fromLatin1(name)) : nullptr;
}
inline bool mainChecked(const char *name) {
    auto *c = mainControl<ui::CheckBox>(name);
    return c && c->checked();
}
inline QString mainText(const char *name, const QString &fallback = QString()) {
    auto *c = mainControl<ui::Control>(name);
    return c ? c->text() : fallback;
}

} // namespace entry
