#pragma once
// The seal: the round red name stamp of the printed cover. Its settings live
// in the settings panel as texts (name, character size, circle height and
// width, character spacing); two fixed tables fit the circle and the spacing
// to the name and the size, and the offered sizes depend on the name's
// length. The preview and the paper seal are drawing commands.

#include "platform/canvas.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace seal {

// Characters of the name as CP932 holds them (a character it lacks counts 1).
int nameLength(const QString &name);
// The part of the name in CP932 bytes [from, from + count): a full-width
// character is two bytes, a half-width one one byte.
QString bytePart(const QString &name, int from, int count);

// The sizes offered for a name of n characters: 9 to 30 for one, 9 to 18 for
// two or three; nothing (the list stays) for any other n.
std::optional<QStringList> sizeList(int n);
// The size text after the list changed: an empty or blank text becomes "12";
// a three-character name takes at most 18.
QString sizeAfterList(const QString &size, int n);

// The circle and spacing the fit gives; unset fields keep their values.
struct Fit {
    std::optional<QString> height, width, spacing;
};
// Throws txt::ConvertError when the size is not a number (n = 2 or 3).
Fit fit(int n, const QString &size);

// The adjusting buttons ("+" adds 1): the height stops at 0, the width jumps
// from 0 back to 1, the spacing has no bound. Throw txt::ConvertError when
// the value is not a whole number.
QString heightStep(const QString &v, int delta);
QString widthStep(const QString &v, int delta);
QString spacingStep(const QString &v, int delta);

// The preview picture's settings.
struct Preview {
    QSize picture{80, 77};
    QString name, size, spacing, height, width;
    // The box of the name's first character in the font at the size, as the
    // screen measures it.
    QSize glyph;
};
// The name, one character below the other. Throws txt::ConvertError when the
// size or the spacing is not a whole number.
draw::Drawing previewName(const Preview &p);
// The circle; nothing when its height or width is not a whole number.
draw::Drawing previewCircle(const Preview &p);

// The seal on the cover, drawn afresh from the settings in layout units: the
// name in red bold in the estimator's staff box and the circle around it.
// Throws txt::ConvertError when the size is not a whole number or a circle or
// spacing setting is not a number.
struct Paper {
    QString name, size, height, width, spacing;
};
void paperSeal(draw::Drawing &d, const Paper &p);

} // namespace seal
