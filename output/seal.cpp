/*
 * Turns the seal's text settings into a fitted circle and spacing, stepped values, and drawing
 * commands for the screen and the paper. The fit looks sizes up in parallel tables, while the
 * drawings correct positions size by size. Names are drawn by CP932 length, two bytes to a step,
 * so 2, 4 or 6 bytes give text and other lengths none. Nothing is kept between calls: the previews
 * return new drawings, and the paper seal appends to the caller's.
 */
#include "output/seal.h"
#include "platform/cp932.h"
#include "platform/numbers.h"
#include "platform/rounding.h"

namespace seal {

namespace {

// The four tables run in parallel, so a new size needs an entry in each at the same index. Size 18
// is index 6: circle 26 for two characters, spacing 49 and circle 38 for three.
const int kSizes[] = {9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
const int kCircle2[] = {15, 17, 18, 19, 21, 25, 26, 28, 30, 32, 36, 37, 38};
const int kSpacing3[] = {26, 28, 30, 34, 38, 42, 49, 53, 58, 62, 70, 72, 79};
const int kCircle3[] = {21, 23, 24, 27, 30, 33, 38, 38, 38, 38, 38, 38, 38};

// Index of a size in the tables, -1 for a size they do not hold.
int sizeIndex(double s) {
    // The match is exact, so 12.5 or 13 gives -1. The bound 13 is the length of each table.
    for (int i = 0; i < 13; ++i)
        if (s == kSizes[i]) return i;
    return -1;
}

QStringList sizes(int upTo) {
    QStringList out;
    for (int s : kSizes)
        if (s <= upTo) out << QString::number(s);
    return out;
}

int whole(const QString &s) { return int(txt::toInt(s)); }

} // namespace

int nameLength(const QString &name) {
    int n = 0;
    for (int i = 0; i < name.size(); ++i) {
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

QString bytePart(const QString &name, int from, int count) {
    QString out;
    int at = 0;
    for (int i = 0; i < name.size(); ++i) {
        const int len = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString ch = name.mid(i, len);
        // A character goes whole to the part its first byte falls in, so a two-byte character is
        // never split.
        if (at >= from && at < from + count) out += ch;
        at += txt::cp932Length(ch);
        i += len - 1;
    }
    return out;
}

std::optional<QStringList> sizeList(int n) {
    if (n == 1) return sizes(30);
    if (n == 2 || n == 3) return sizes(18);
    return std::nullopt;
}

QString sizeAfterList(const QString &size, int n) {
    QString s = size;
    if (txt::isBlank(s) || s == QStringLiteral("　")) s = QStringLiteral("12");
    static const QStringList tooBig{"20", "22", "24", "26", "28", "30"};
    if (n == 3 && tooBig.contains(s)) s = QStringLiteral("18");
    return s;
}

Fit fit(int n, const QString &size) {
    Fit f;
    if (n == 1) {
        f.height = f.width = size;
    } else if (n == 2) {
        const double s = txt::toReal(size);
        const int i = sizeIndex(s);
        if (i >= 0) f.height = f.width = QString::number(kCircle2[i]);
        // The spacing needs no table entry: size 12 gives circle 19 and spacing 16, while 13 gives
        // spacing 17 and leaves the circle unset.
        f.spacing = txt::realToStr(txt::roundHalfEven(s + 4));
    } else if (n == 3) {
        const int i = sizeIndex(txt::toReal(size));
        if (i >= 0) {
            f.spacing = QString::number(kSpacing3[i]);
            f.height = f.width = QString::number(kCircle3[i]);
        }
    }
    return f;
}

QString heightStep(const QString &v, int delta) {
    const int h = whole(v) + delta;
    return QString::number(h <= 0 ? 0 : h);
}

QString widthStep(const QString &v, int delta) {
    const int w = whole(v) + delta;
    return QString::number(w == 0 ? 1 : w);
}

QString spacingStep(const QString &v, int delta) { return QString::number(whole(v) + delta); }

draw::Drawing previewName(const Preview &p) {
    draw::Drawing d;
    const int S = whole(p.size);
    d.face(draw::kMincho);
    d.size(S);
    d.fontColor(draw::Red);
    d.style(draw::Bold);
    d.brushClear();
    int cy = p.picture.height() / 2;
    const int cx = p.picture.width() / 2;
    int gx = int(txt::roundHalfEven(p.glyph.width() / 2.0));
    int gy = int(txt::roundHalfEven(p.glyph.height() / 2.0 + 2.6));
    if (S == 12) gy -= 2;
    // Integer halves: spacing 17 gives 8, so two characters stand 16 apart. With three, the outer
    // ones move one pixel inward: spacing 34 gives steps of 16, not 17.
    const int H = whole(p.spacing) / 2;
    const int b = txt::cp932Length(p.name);
    auto ch = [&](int k) { return bytePart(p.name, 2 * (k - 1), 2); };
    if (b == 2) {
        if (S == 9 || S == 10) {
            gx = 6;
            cy += 3;
        } else if (S == 11 || S == 12) {
            cy += 2;
        } else if (S >= 14) {
            cy += 3;
        }
        d.text(cx - gx, cy - gy, ch(1));
    } else if (b == 4) {
        if (S <= 9) cy += 1;
        if (S == 12 || S == 24) cy -= 1;
        const int x = cx - gx, y0 = cy - gy;
        d.text(x, y0 - H + 2, ch(1));
        d.text(x, y0 + H + 2, ch(2));
    } else if (b == 6) {
        if (S == 9) cy += 1;
        const int x = cx - gx, y = cy - gy + 2;
        d.text(x, y - H + 1, ch(1));
        d.text(x, y, ch(2));
        d.text(x, y + H - 1, ch(3));
    }
    return d;
}

draw::Drawing previewCircle(const Preview &p) {
    draw::Drawing d;
    // Both numbers are parsed before the first command, so a failed parse returns an empty
    // drawing, not a half-set one.
    const auto h = txt::parseInt(p.height), w = txt::parseInt(p.width);
    if (!h || !w) return d;
    const int cx = p.picture.width() / 2, cy = p.picture.height() / 2;
    d.penColor(draw::Red);
    d.penWidth(2);
    d.brushClear();
    // Height and width act as radii: 27 on the 80 by 77 picture spans x 13 to 67 and y 11 to 65.
    d.ellipse(cx - int(*w), cy - int(*h), cx + int(*w), cy + int(*h));
    return d;
}

namespace {

// Per-size amounts of the paper seal; sizes not listed take 0.
int bySize(int v, std::initializer_list<std::pair<int, int>> table) {
    for (auto [size, amount] : table)
        if (size == v) return amount;
    return 0;
}

} // namespace

void paperSeal(draw::Drawing &d, const Paper &p) {
    const int n = txt::cp932Length(p.name);
    const int v = whole(p.size);
    d.size(v);
    // The settings are radii here too, at 6 layout units each: 27 gives 162.
    int ry = int(txt::roundHalfEven(txt::toReal(p.height) * 6));
    int rx = int(txt::roundHalfEven(txt::toReal(p.width) * 6));
    d.fontColor(draw::Red);
    d.style(draw::Bold);
    // Parsed for one-character names too, though they don't use it; a bad text throws here, before
    // the name or the circle is appended.
    const double s = txt::toReal(p.spacing);
    // Ties round to even: size 12 gives h 6, q 40 from 40.5 and lift 18, and so dx and dy of 22.
    const int h = int(txt::roundHalfEven(v / 2.0));
    const int q = int(txt::roundHalfEven(h * 6.75));
    const int lift = 30 - v;
    int dx = q - lift;
    const int dy = q - lift;
    const int x = 4340, y = 3346;
    auto ch = [&](int k) { return bytePart(p.name, 2 * (k - 1), 2); };
    auto gap = [&] {
        const double k = v <= 11 ? 3.5 : v <= 16 ? 3.4 : 3.2;
        return int(txt::roundHalfEven(s * k - lift));
    };
    if (n == 2) {
        const int xc = bySize(v, {{9, 12},
                                  {10, 16},
                                  {11, 21},
                                  {12, 26},
                                  {14, 33},
                                  {16, 40},
                                  {18, 48},
                                  {20, 56},
                                  {22, 64},
                                  {24, 72},
                                  {26, 82},
                                  {28, 91},
                                  {30, 100}});
        const int yc = bySize(v, {{9, 12},
                                  {10, 16},
                                  {11, 22},
                                  {12, 27},
                                  {14, 34},
                                  {16, 43},
                                  {18, 52},
                                  {20, 60},
                                  {22, 69},
                                  {24, 78},
                                  {26, 87},
                                  {28, 97},
                                  {30, 107}});
        if (v == 9) {
            rx -= 5;
            ry -= 5;
        }
        d.text(x - xc, y - yc, ch(1));
    } else if (n == 4) {
        // Size 12 with spacing 16: gap() gives 36 and the table takes 13, so g is 23 and the
        // characters stand at y 3301 and 3391, 45 either side of 3346.
        const int g = gap() + bySize(v, {{9, 5}, {10, -5}, {11, -12}, {12, -13}, {14, -23}, {16, -38}, {18, -42}});
        if (v <= 12) dx += 5;
        else if (v == 14) dx += 3;
        const int px = bySize(v, {{9, -2}, {10, 2}, {11, 4}, {12, 3}});
        const int py = bySize(v, {{9, -12}, {10, -16}, {11, -22}, {12, -25}, {14, -35}, {16, -45}, {18, -50}});
        const int cut = bySize(v, {{9, 9}, {10, 15}, {11, 13}, {12, 14}, {14, 8}, {16, 14}});
        rx -= cut;
        ry -= cut;
        d.text(draw::Point{x - dx, y - (dy + g), px, py}, ch(1));
        d.text(draw::Point{x - dx, y + (dy + g), px, py}, ch(2));
    } else if (n == 6) {
        const int g = gap();
        dx += bySize(v, {{9, 8}, {10, 2}, {11, 1}, {12, 5}, {14, 3}});
        int py = 0;
        if (v <= 16) py -= 3;
        if (v == 9) py -= 5;
        if (v == 18) py -= 2;
        const int cut = bySize(v, {{9, 13}, {10, 15}, {11, 7}, {12, 5}, {16, -5}});
        rx -= cut;
        ry -= cut;
        // The middle character stays at y - dy and the others stand g above and below it: size 12
        // with spacing 34 gives g 98 and y 3226, 3324 and 3422.
        d.text(draw::Point{x - dx, y - (dy + g), 0, py}, ch(1));
        d.text(draw::Point{x - dx, y - dy, 0, py}, ch(2));
        d.text(draw::Point{x - dx, y - (dy - g), 0, py}, ch(3));
    }
    d.penColor(draw::Red);
    d.penWidth(8);
    // The centre lies 25 right of and 24 below the point the name is placed from. This runs for
    // every name length, so a name that drew no text still gets its circle, with uncut radii.
    d.ellipse(4365 - rx, 3370 - ry, 4365 + rx, 3370 + ry);
    // The caller goes on with the same drawing, so red and bold are undone here; the font size and
    // the pen width stay as the seal set them.
    d.style(draw::Plain);
    d.fontColor(draw::Black);
    d.penColor(draw::Black);
}

} // namespace seal
