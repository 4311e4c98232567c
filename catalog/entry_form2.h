#pragma once
// What the line entry form's handler files share (the entry form, its fields, the register and the calculator): the highlight colours.

#include "app/forms.h"

#include <QColor>

namespace entry {

inline const QColor kRed{255, 0, 0};
inline const QColor kNavy{0, 0, 128};
inline const QColor kBlack{0, 0, 0};

} // namespace entry
