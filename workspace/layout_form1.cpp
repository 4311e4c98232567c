// The main window's layout (FormResize) and the display options of the
// settings panel.

#include "workspace/layout.h"
#include "workspace/startup.h"

#include "app/forms.h"

#include <array>
#include <cmath>

namespace {

// Controls of the other screens are reached by name; the layout leaves out
// what a window does not hold.
int L(const ui::Control *c) { return c ? c->left() : 0; }
int T(const ui::Control *c) { return c ? c->top() : 0; }
int W(const ui::Control *c) { return c ? c->width() : 0; }
int H(const ui::Control *c) { return c ? c->height() : 0; }
int Bottom(const ui::Control *c) { return T(c) + H(c); }
void setL(ui::Control *c, int v) {
    if (c) c->setLeft(v);
}
void setT(ui::Control *c, int v) {
    if (c) c->setTop(v);
}
void setW(ui::Control *c, int v) {
    if (c) c->setWidth(v);
}
void setH(ui::Control *c, int v) {
    if (c) c->setHeight(v);
}

// The right edge of what a screen shows, leaving out its backdrop (the child
// at its top left corner that the layout sizes to it): a screen is never made narrower than that, so that on a
// narrow window its controls stay reachable by scrolling.
int contentRight(const ui::Form &f, const ui::Control *screen, int margin,
                 std::initializer_list<const ui::Control *> besides = {}) {
    int right = 0;
    for (const ui::Control *c : f.controls()) {
        if (c->parent() != screen || std::find(besides.begin(), besides.end(), c) != besides.end() || !c->visible() ||
            !c->windowed())
            continue;
        if (c->left() == 0 && c->top() == 0) continue;
        right = std::max(right, c->left() + c->width());
    }
    return right > 0 ? right + margin : 0;
}

// A full-window screen is made wider than the window where its controls
// reach further (see contentRight). That measures its labels, most of them in
// fonts nothing else shows: a screen without widgets yet, never shown, is
// widened when they are made (ScreenBuilt).
void widenToContent(const ui::Form &f, ui::Control *screen) {
    if (!screen->built()) return;
    if (int right = contentRight(f, screen, 8); right > screen->width()) screen->setWidth(right);
}

// A control kept `margin` pixels from the right end `right` of its parent, as
// designed for the designed width, but never moved left of `least` nor right
// of where it was designed.
void keepRight(ui::Control *c, int designedLeft, int right, int margin, int least) {
    if (c) c->setLeft(std::clamp(right - margin - c->width(), least, designedLeft));
}

void applyRowHeight(ui::StringGrid *g, const QString &text) {
    if (!g) return;
    if (auto h = layout::rowHeight(text)) g->setDefaultRowHeight(*h);
}

// The registration screen designed for the designed width: on a narrower
// window its work-item box ends at the window's right edge and the two
// "閉じる" buttons follow that edge, as long as they keep clear of the
// controls left of them (on a still narrower window the screen scrolls).
void fitRegistrationWidth(TForm1 &f, int cw) {
    auto n = [&f](const char *name) { return f.find(QString::fromLatin1(name)); };
    ui::Control *gb2 = n("GroupBox2"), *p3 = n("Panel3"), *b119 = n("Button119");
    keepRight(f.Button3, 1440, cw, 4, f.Button124->left() + f.Button124->width() + 4);
    if (!gb2 || !p3) return;
    const int least = std::max(L(n("Panel22")) + W(n("Panel22")), L(n("Panel83")) + W(n("Panel83")));
    const int p3w = cw >= 1564 ? 1552 : std::max(least + W(b119) + 16, cw - 20);
    p3->setWidth(p3w);
    gb2->setWidth(p3w + 8);
    keepRight(b119, 1400, p3w, 12, least + 4);
}

// The bottom bar of the material list designed for the designed width: on a
// narrower window "材料設定" and "閉じる" follow its right edge, and the
// editing banner beside them ends short of them, its button at its end.
void fitMaterialBarWidth(TForm1 &f, int cw) {
    ui::Control *b42 = f.find("Button42"), *b98 = f.find("Button98"), *p20 = f.find("Panel20"),
                *b41 = f.find("Button41");
    if (!b42 || !b98 || !p20) return;
    keepRight(b98, 1305, cw, 8, 640 + 2 * b42->width());
    keepRight(b42, 1200, b98->left(), 5, 640 + b42->width());
    p20->setWidth(std::min(1190, b42->left() - 10));
    keepRight(b41, 1080, p20->width(), 10, 640);
}

} // namespace

void TForm1::FormResize() {
    auto n = [this](const char *name) { return find(QString::fromLatin1(name)); };
    const QSize screen = ui::svc().screenSize();

    // 1. Window bounds.
    QSize b = layout::bounds({width(), height()}, screen);
    if (b.width() != width() || b.height() != height()) setBounds(left(), top(), b.width(), b.height());
    // A window narrower than its bars scrolls sideways; the screens end above
    // its horizontal scroll bar.
    const int bar = horizontalBarHeight();
    const int w = width(), h = height() - bar, cw = clientWidth(), ch = clientHeight() - bar;

    // 2. Toolbar.
    Panel1->setWidth(w);
    if (w >= 1380) Image6->setLeft(Panel1->left() + Panel1->width() - 119);
    else Image6->setLeft(w + 500);
    // The picture put outside a narrow window stays outside it, and the
    // credit text at the right end never widens the toolbar: it shows where
    // it fits whole.
    // The bars span the outer width; their ends reach past the client area by the frame.
    const int toolbarRight = contentRight(*this, Panel1, 8 + ui::kFrameWidth, {Image6, Label118});
    if (toolbarRight > w) Panel1->setWidth(toolbarRight);
    Label118->setCaption(w >= 1680 ? startup::creditLong() : startup::creditShort());
    Label118->setVisible(Label118->left() + Label118->width() <= Panel1->width() - ui::kFrameWidth);

    // 3. Full-window screens.
    Panel9->setBounds(Panel9->left(), Panel9->top(), w, h - 35);
    fitRegistrationWidth(*this, cw);
    for (ui::Control *c : std::initializer_list<ui::Control *>{GroupBox1, Panel14, Panel23, Panel67})
        c->setBounds(c->left(), c->top(), w, h);
    for (ui::Control *c : std::initializer_list<ui::Control *>{GroupBox1, Panel23, Panel67}) widenToContent(*this, c);
    for (ui::Control *back : std::initializer_list<ui::Control *>{SBack9, SBack14, SBack23, SBack67, SBack1})
        back->setBounds(0, 0, back->parent()->width(), back->parent()->height());
    Memo3->setWidth(w);
    Panel72->setWidth(w);
    setW(n("Panel82"), Panel14->width());

    // 4. Line grids.
    auto *g1 = StringGrid1;
    g1->setLeft(Panel8->width() + 1);
    g1->setBounds(g1->left(), g1->top(), cw - g1->left() - 5, ch - g1->top() - 23);
    StringGrid9->setBounds(StringGrid9->left(), StringGrid9->top(), g1->width(), g1->height());
    StringGrid5->setBounds(g1->left(), StringGrid5->top(), g1->width(), g1->height());
    StringGrid6->setHeight(g1->height());
    StringGrid3->setWidth(g1->width());
    setW(n("Panel19"), g1->width() - 28);

    // 5. Row heights; a text that is no whole number keeps the height the grid has.
    const est::Header &header = doc.header();
    applyRowHeight(StringGrid1, header.rowHeightLines);
    applyRowHeight(StringGrid5, header.rowHeightLines);
    applyRowHeight(StringGrid6, header.rowHeightSheet);
    applyRowHeight(StringGrid3, header.rowHeightMaterials);

    // 6. Markers and bars.
    ui::Control *p24 = n("Panel24");
    setL(p24, g1->left() + 4);
    setW(p24, g1->width() - 27);
    StringGrid6->setLeft(g1->left());
    StringGrid6->setWidth(cw - StringGrid6->left() - 5);
    Panel34->setLeft(g1->left() + 1);
    Panel35->setLeft(g1->left() + 1);
    for (ui::Control *m : {n("Panel32"), static_cast<ui::Control *>(Panel18)}) {
        setL(m, L(p24));
        setW(m, W(p24));
    }
    Panel34->setWidth(cw - StringGrid6->left() - 5);
    Panel35->setWidth(cw - StringGrid6->left() - 5);
    if (int right = contentRight(*this, Panel34, 8 + ui::kFrameWidth); right > Panel34->width())
        Panel34->setWidth(right);
    Panel35->setTop(ch - Panel34->height() - 2);
    setW(n("Panel36"), Panel35->width());
    setW(n("Panel37"), Panel35->width());
    ui::Control *p16 = n("Panel16");
    setW(n("GroupBox3"), Panel35->width() + W(p16) + 3);

    // 7. Button column.
    Panel8->setHeight(ch - Panel34->top() - 1);
    {
        ui::Control *b113 = n("Button113"), *b114 = n("Button114");
        int free = Panel8->height() - Button89->height();
        setH(b113, layout::half(free / 8.0));
        setH(b114, layout::half(free / 8.0));
        int rest = free - H(b113) - H(b114);
        Button13->setHeight(layout::half(rest / 2.0) - 2);
        Button15->setHeight(layout::half(rest / 2.0) - 2);
        setT(b113, Bottom(Button13));
        Button89->setTop(b113 ? Bottom(b113) : Bottom(Button13));
        setT(b114, Bottom(Button89));
        Button15->setTop(b114 ? Bottom(b114) : Bottom(Button89));
    }

    // 8. Material list screen.
    if (ui::Control *p17 = n("Panel17")) {
        p17->setTop(ch - p17->height() - 1);
        p17->setWidth(cw - 5);
        setT(n("Panel20"), p17->top());
        setT(n("Panel82"), p17->top());
        setT(n("Button42"), p17->top() + 1);
        setT(n("Button98"), T(n("Button42")));
        fitMaterialBarWidth(*this, cw);
    }
    if (p16) {
        p16->setHeight(ch - H(n("GroupBox3")) - 34);
        ui::Control *b20 = n("Button20"), *b43 = n("Button43");
        int bh = layout::half((p16->height() - T(b20)) / 2.0) - 2;
        setH(b20, bh);
        setH(b43, bh);
        setT(b43, Bottom(b20) + 2);
        ui::Control *b98 = n("Button98");
        int g3h = p16->height() - H(n("Panel36")) - H(n("Panel37")) - 5;
        if (b98 && b98->visible()) g3h -= 70;
        StringGrid3->setHeight(g3h);
        StringGrid4->setHeight(p16->height());
    }
    StringGrid4->setWidth(cw - StringGrid4->left() - 3);
    {
        ui::Control *p36 = n("Panel36"), *p37 = n("Panel37"), *p69 = n("Panel69");
        setT(p37, Bottom(StringGrid3) + 2);
        setL(p36, StringGrid3->left());
        setL(p37, StringGrid3->left());
        setT(p69, Bottom(p37) + 2);
        setW(p69, StringGrid3->width());
        setL(p69, L(p37));
        setW(n("Panel87"), W(p69) - 26);
    }

    // 9. Registration and conditions screens.
    GroupBox1->setHeight(ch - GroupBox1->top());
    ui::Control *gb2 = n("GroupBox2"), *sg7 = n("StringGrid7");
    if (gb2) {
        gb2->setHeight(ch - gb2->top() - 20);
        setH(n("Panel3"), gb2->height() - 8);
        setH(n("Panel22"), gb2->height() - 92);
        setH(sg7, gb2->height() - 102);
        ui::Control *lb1 = n("ListBox1");
        setH(lb1, gb2->height() - 158);
        setT(n("Label20"), Bottom(lb1) + 5);
    }
    StringGrid8->setHeight(ch - StringGrid8->top() - 32);

    // 10. Material menu screen.
    if (ui::Control *img = n("Image10"))
        img->setLeft(layout::half((cw + StringGrid2->width() - StringGrid2->left() - 5) / 2.0) + img->width() - 10);
    {
        ui::Control *p15 = n("Panel15");
        int mh = ch - T(p15) - 45;
        setH(p15, mh);
        setH(n("Button18"), mh - 6);
        StringGrid2->setHeight(mh - 3);
        int rh = layout::half((mh - 40) / 20.0);
        if (rh > 0) StringGrid2->setDefaultRowHeight(rh);
    }

    // 11. Estimate sheet columns.
    layoutSheetColumns();

    // 12. Item tree over the work-item grid.
    if (ui::Control *p22 = n("Panel22")) {
        if (ui::Control *p61 = n("Panel61")) p61->setBounds(p22->left(), p22->top(), p22->width(), p22->height());
    }
    if (ui::Control *tv = n("TreeView1")) {
        tv->setBounds(L(sg7) + 4, tv->top(), W(sg7) - 8, H(sg7) - 10);
    }

    // 13. Lower-bar labels.
    ui::Control *b61 = n("Button61");
    if (!b61) b61 = n("Button59");
    Label163->setTop(T(b61) + 2);
    Label164->setTop(Label163->top());

    // The widths laid out may have brought or taken away the scroll bar.
    static bool again = false;
    if (!again && horizontalBarHeight() != bar) {
        again = true;
        struct Reset {
            ~Reset() { again = false; }
        } reset;
        FormResize();
    }
}

void TForm1::ScreenBuilt(ui::Control *screen) {
    const std::pair<ui::Control *, ui::Control *> widened[] = {{GroupBox1, SBack1}, {Panel23, SBack23}, {Panel67, SBack67}};
    for (const auto &[s, back] : widened) {
        if (s != screen) continue;
        widenToContent(*this, s);
        back->setWidth(s->width());
    }
    if (screen == StringGrid6) layoutSheetColumns();
    if (screen == Panel14) fitMaterialListColumns();
}

namespace {

// The widths figure columns of the estimate sheet need: each its header, and
// the widest of its cells as painted. A cell whose number is known is painted
// from it ("#,###.##"): the widest painted is among the largest of each kind
// (a sign, 0, 1 or 2 decimals, the brackets of a sub-item's roll-up), one
// each is measured. Of the other texts a few of the longest are measured: a
// text one shorter may be painted wider. The rows are read once for all the
// columns.
template <size_t N>
std::array<int, N> figureWidths(const ui::StringGrid *g, const sheet::Rows &rows, int treeCount,
                                const std::array<int, N> &cols) {
    // The largest figure of each kind, by hundredths: its row.
    struct Column {
        std::array<std::pair<double, int>, 12> largest{};
        qsizetype longest = 0;
    };
    std::array<Column, N> seen{};
    for (size_t r = 1; r < rows.size(); ++r) {
        const sheet::Row &row = rows[r];
        const qsizetype width = row.size();
        const sheet::Cell *cells = row.constData();
        const bool summaryRow = int(r) <= treeCount;
        for (size_t i = 0; i < N; ++i) {
            const int col = cols[i];
            if (col >= width) continue;
            const sheet::Cell &c = cells[col];
            Column &k = seen[i];
            if (!c.hasNumber()) {
                k.longest = std::max(k.longest, c.written().size());
                continue;
            }
            const double v = c.number();
            // |v| in hundredths rounded half away from zero (std::round),
            // the whole part taken and the half looked at.
            const double x = std::fabs(v) * 100;
            double hundredths = x; // from 2^62 on (and an infinity) x is whole already
            int decimals = 2;      // beyond what a whole count of hundredths holds: taken as the widest
            if (x < 0x1p62) {
                qint64 h = qint64(x);
                if (x - double(h) >= 0.5) ++h;
                hundredths = double(h);
                decimals = h % 100 == 0 ? 0 : h % 10 == 0 ? 1 : 2;
            }
            const bool bracketed = col == sheet::SubmAmount && summaryRow;
            auto &[size, at] = k.largest[size_t((v < 0 ? 6 : 0) + (bracketed ? 3 : 0) + decimals)];
            if (at == 0 || hundredths > size) size = hundredths, at = int(r);
        }
    }
    std::array<int, N> widths{};
    for (size_t i = 0; i < N; ++i) {
        const int col = cols[i];
        const Column &k = seen[i];
        std::vector<int> measured;
        for (const auto &[size, row] : k.largest)
            if (row > 0) measured.push_back(row);
        for (size_t r = 1; r < rows.size() && measured.size() < 64 + k.largest.size() && k.longest > 0; ++r) {
            if (col >= rows[r].size() || rows[r][col].hasNumber() ||
                rows[r][col].written().size() < std::max<qsizetype>(1, k.longest - 1))
                continue;
            measured.push_back(int(r));
        }
        widths[i] = std::max(g->fitWidth(col, 0), g->fitWidth(col, measured));
    }
    return widths;
}

} // namespace

// The sheet's columns are measured once it has its view (ScreenBuilt): the
// sheet builds show it before they lay them out.
void TForm1::layoutSheetColumns() {
    auto *g = StringGrid6;
    if (!g->built()) return;
    // The figure columns: the amounts but the remark, then the quantity and the rates.
    constexpr std::array<int, 8> figures{sheet::Price,         sheet::CompUnitPrice, sheet::CompAmount, sheet::SubmUnitPrice,
                                         sheet::SubmAmount,    sheet::Qty,           sheet::CompRate,   sheet::SubmRate};
    const std::array<int, 8> needs = figureWidths(g, doc.sheet().rows, tree_count, figures);
    auto need = [&](int col) { return needs[size_t(std::find(figures.begin(), figures.end(), col) - figures.begin())]; };
    std::array<int, 6> least{};
    for (size_t i = 0; i < least.size(); ++i) {
        const int c = layout::kSheetAmountColumns[i];
        least[i] = c == sheet::Remark ? g->fitWidth(c, 0) : need(c);
    }
    const auto ws = layout::sheetAmountWidths(g->width(), least);
    for (size_t i = 0; i < ws.size(); ++i) g->setColWidth(layout::kSheetAmountColumns[i], ws[i]);
    // The quantity and the rates keep their designed widths unless their figures need more.
    const QList<int> designed = startup::sheetGridWidths();
    for (int c : {sheet::Qty, sheet::CompRate, sheet::SubmRate}) g->setColWidth(c, std::max(designed[c], need(c)));
}

// ---- display options --------------------------------------------------------

void TForm1::CheckBox2Click() {
    const QSize screen = ui::svc().screenSize();
    setWidth(doc.header().screenWidthAtStart ? screen.width() : startup::designWidth(screen));
    position = ui::Position::MainFormCenter;
}

void TForm1::CheckBox25Click() {
    if (doc.header().compressedShown) RadioButton5->setChecked(true);
    else RadioButton6->setChecked(true);
}

void TForm1::RadioButton5Click() {
    writeHeader({{est::HeaderField::compressedShown, QString(), true}});
    StringGrid6->repaint();
}

void TForm1::RadioButton6Click() {
    writeHeader({{est::HeaderField::compressedShown, QString(), false}});
    StringGrid6->repaint();
}

void TForm1::CheckBox17Click() {
    CheckBox22->setEnabled(doc.header().split);
    Label157->setEnabled(doc.header().split);
    if (StringGrid6->visible()) rebuildSheet();
}

void TForm1::CheckBox1Click() {
    if (StringGrid6->visible()) rebuildSheet();
}

void TForm1::CheckBox8Click() {
    if (doc.header().composite) writeHeader({{est::HeaderField::classShown, QString(), true}});
}

void TForm1::CheckBox18Click() {
    N35->setCaption(doc.header().clientSupplied ? QStringLiteral("御支給品表示を自動に戻す")
                                              : QStringLiteral("労務費以外は御支給品で表示する"));
}

void TForm1::CheckBox20Click() {
    N43->setCaption(doc.header().socialInsurance ? QStringLiteral("社会保険料相当額を表示しない")
                                               : QStringLiteral("社会保険料相当額を表示する"));
}

void TForm1::ComboBox36Click() {
    applyRowHeight(StringGrid1, doc.header().rowHeightLines);
    applyRowHeight(StringGrid5, doc.header().rowHeightLines);
}

void TForm1::ComboBox37Click() { applyRowHeight(StringGrid6, doc.header().rowHeightSheet); }

void TForm1::ComboBox41Click() { applyRowHeight(StringGrid3, doc.header().rowHeightMaterials); }
