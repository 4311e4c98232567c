#include "platform/grid.h"
#include "platform/form.h"
#include "platform/services.h"
#include "platform/typedtext.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace ui {

MouseButton buttonFromQt(Qt::MouseButton b);
int shiftFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b);
void installBridge(Control *c, QWidget *w);

// ---------------------------------------------------------------------------
// The model: a window onto the cell store. With one fixed row, row 0 is the
// header and model row i is grid row i + 1.

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(StringGrid *g) : g_(g) {}
    int off() const { return g_->fixedRows_ > 0 ? 1 : 0; }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : std::max(0, g_->rows_ - off()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : g_->cols_; }
    QVariant data(const QModelIndex &i, int role) const override {
        if (role == Qt::DisplayRole || role == Qt::EditRole) return g_->cell(i.column(), i.row() + off());
        if (role == Qt::ToolTipRole) return g_->toolTip(i.column(), i.row() + off());
        return {};
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && off()) return g_->cell(s, 0);
        if (o == Qt::Horizontal && role == Qt::ToolTipRole && off()) return g_->toolTip(s, 0);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (g_->editing_) f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &i, const QVariant &v, int role) override {
        if (role != Qt::EditRole) return false;
        dispatch([&] { g_->viewEdited(i.column(), i.row() + off(), txt::typedText(v.toString())); });
        return true;
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }
    void refresh() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            g_->squeezeRows();
            if (rowCount() > 0 && columnCount() > 0)
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
        });
    }

private:
    StringGrid *g_;
    bool pending_ = false;
};

// A cell's text as it fits its width: a number that does not fit is shown
// as "###" across the cell (never as some of its digits), other text is cut
// with "…". Returns true when the text had to be fitted.
static bool looksNumeric(const QString &t) {
    bool digit = false;
    for (QChar c : t) {
        if (c.isDigit()) digit = true;
        else if (!QStringLiteral(",.-+%\\ \u00a5\uffe5").contains(c)) return false;
    }
    return digit;
}

static bool fitCellText(QString &text, const QFont &font, int avail) {
    if (text.isEmpty() || avail <= 0) return false;
    QFontMetrics fm(font);
    if (fm.horizontalAdvance(text) <= avail) return false;
    if (looksNumeric(text))
        text = QString(std::max(1, avail / std::max(1, fm.horizontalAdvance(QLatin1Char('#')))), QLatin1Char('#'));
    else text = fm.elidedText(text, Qt::ElideRight, avail);
    return true;
}

// The font a cell's text is drawn in: the grid's, as the look changes it.
static QFont lookFont(QFont f, const CellLook &look) {
    f.setBold(look.bold);
    if (look.pointSize > 0) f.setPointSize(look.pointSize);
    return f;
}

// Cells draw their text 2 pixels in from each side.
static int textRoom(const StringGrid *g, int col) { return g->colWidth(col) - 4; }

class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(StringGrid *g, QObject *p) : QStyledItemDelegate(p), g_(g) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &i) const override {
        int row = i.row() + (g_->fixedRows() > 0 ? 1 : 0);
        int col = i.column();
        CellLook look;
        look.text = g_->cell(col, row);
        bool sel = opt.state & QStyle::State_Selected;
        CellState st = sel ? CellState::Selected : CellState::Normal;
        if (row == g_->row() && col == g_->col()) st = CellState::Focused;
        if (g_->onDrawCell) {
            try {
                g_->onDrawCell(col, row, st, look);
            } catch (...) {}
        }
        // The selection's colours go together: a cell the owner gives its
        // own background keeps the text colour of an unselected cell on it.
        const bool highlighted = sel && !look.background.isValid();
        QColor bg = look.background.isValid() ? look.background
                                              : (sel ? opt.palette.highlight().color() : opt.palette.base().color());
        p->fillRect(opt.rect, bg);
        const bool framed = st == CellState::Focused && opt.widget && opt.widget->hasFocus();
        // An empty cell shows its background alone.
        if (look.text.isEmpty() && !framed) return;
        p->save();
        QColor fg = look.foreground.isValid()
                        ? look.foreground
                        : (highlighted ? opt.palette.highlightedText().color() : opt.palette.text().color());
        p->setPen(fg);
        QFont f = lookFont(opt.font, look);
        p->setFont(f);
        QRect tr = opt.rect.adjusted(2, 0, -2, 0);
        fitCellText(look.text, f, tr.width());
        int al = look.align == 1 ? Qt::AlignRight : look.align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        p->drawText(tr, al | Qt::AlignVCenter, look.text);
        // The grid holding the keyboard frames its current cell.
        if (framed) {
            p->setPen(QPen(readableOn(bg, QColor()), 2));
            p->setBrush(Qt::NoBrush);
            p->drawRect(opt.rect.adjusted(1, 1, -1, -1));
        }
        p->restore();
    }

private:
    StringGrid *g_;
};

// The fixed row 0 is the horizontal header; the owner paints it too.
class GridHeader : public QHeaderView {
public:
    GridHeader(StringGrid *g, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), g_(g) {}
    // The header's height is fixed (the fixed row's), and the view takes only
    // the height of this hint, bounded by that fixed height: a hint measured
    // from every column's caption (at each change of the rows) would change
    // nothing.
    QSize sizeHint() const override {
        if (minimumHeight() == maximumHeight()) return QSize(length(), maximumHeight());
        return QHeaderView::sizeHint();
    }

protected:
    // The kept columns stay at the left end while the others scroll under them.
    void paintEvent(QPaintEvent *e) override {
        QHeaderView::paintEvent(e);
        if (g_->keptCols() == 0 || offset() <= 0) return;
        QPainter p(viewport());
        int x = 0;
        for (int c = 0; c < g_->keptCols() && c < count(); ++c) {
            if (isSectionHidden(c)) continue;
            const int w = sectionSize(c);
            paintSection(&p, QRect(x, 0, w, height()), c);
            x += w;
        }
    }
    void paintSection(QPainter *p, const QRect &rect, int col) const override {
        if (!rect.isValid()) return;
        CellLook look;
        look.text = g_->cell(col, 0);
        if (g_->onDrawCell) {
            try {
                g_->onDrawCell(col, 0, CellState::Fixed, look);
            } catch (...) {}
        }
        p->save();
        g_->fixedColors(look);
        p->fillRect(rect, look.background);
        p->setPen(palette().mid().color());
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        p->setPen(look.foreground);
        QFont f = lookFont(font(), look);
        p->setFont(f);
        QRect tr = rect.adjusted(2, 0, -3, -1);
        fitCellText(look.text, f, tr.width());
        int al = look.align == 1 ? Qt::AlignRight : look.align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        p->drawText(tr, al | Qt::AlignVCenter, look.text);
        p->restore();
    }

private:
    StringGrid *g_;
};

// The grid's scroll bars draw their handle darker than the groove. The style's
// own handle is a shade lighter than its groove; where the columns are only a
// little wider than the grid, the handle fills most of the bar and the narrow
// groove left beside it reads as the handle, at the wrong end.
class GridBarStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *o, QPainter *p,
                            const QWidget *w) const override {
        QProxyStyle::drawComplexControl(cc, o, p, w);
        const auto *s = qstyleoption_cast<const QStyleOptionSlider *>(o);
        if (cc != CC_ScrollBar || !s || s->minimum == s->maximum) return;
        const QRect r = subControlRect(cc, o, SC_ScrollBarSlider, w);
        if (r.width() < 3 || r.height() < 3) return;
        p->save();
        p->setPen(s->palette.dark().color());
        p->setBrush(s->palette.mid());
        p->drawRect(r.adjusted(0, 0, -1, -1));
        p->restore();
    }
};

class GridView : public QTableView {
public:
    explicit GridView(StringGrid *g) : g_(g) {
        setHorizontalHeader(new GridHeader(g, this));
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(1);
        // Widths come from code only; a click on the header selects nothing.
        horizontalHeader()->setMinimumSectionSize(1);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setSectionsClickable(false);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->viewport()->installEventFilter(new HeaderMouse(this));
        setSelectionMode(QAbstractItemView::ContiguousSelection);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
        setWordWrap(false);
        // Tab leaves the grid; the arrow keys move inside it.
        setTabKeyNavigation(false);
        auto *bars = new GridBarStyle;
        bars->setParent(this);
        horizontalScrollBar()->setStyle(bars);
        verticalScrollBar()->setStyle(bars);
        // The view keeps its one-pixel grid between the cells; the lines are
        // painted by paintGrid() as one-pixel bands, the same pixels at a
        // fraction of the cost of stroking them.
        setGridStyle(Qt::NoPen);
    }
    StringGrid *g_;
    bool mapping = false;

    // A real mouse position in the viewport becomes the same point of the
    // grid's own cell geometry, so that handlers can use mouseToCell().
    QPoint toGrid(const QPoint &vp) const {
        QModelIndex i = indexAt(vp);
        if (!i.isValid()) return QPoint(-1000, -1000);
        int row = i.row() + (g_->fixedRows() > 0 ? 1 : 0);
        QRect r = g_->cellRect(i.column(), row);
        QRect vr = visualRect(i);
        return r.topLeft() + (vp - vr.topLeft());
    }
    QPoint headerToGrid(const QPoint &hp) const {
        QHeaderView *h = horizontalHeader();
        int col = keptColAt(hp.x());
        const bool kept = col >= 0;
        if (!kept) col = h->logicalIndexAt(hp.x());
        if (col < 0) return QPoint(-1000, -1000);
        QRect r = g_->cellRect(col, 0);
        return r.topLeft() + QPoint(hp.x() - (kept ? h->sectionPosition(col) : h->sectionViewportPosition(col)), hp.y());
    }

    // ---- the kept columns: painted at the left end over the columns that
    // scroll under them; the mouse and the current cell find them there.
    bool keptShifted() const { return g_->keptCols() > 0 && horizontalOffset() > 0; }
    int keptWidth() const {
        int w = 0;
        for (int c = 0; c < g_->keptCols() && c < g_->colCount(); ++c)
            if (!isColumnHidden(c)) w += columnWidth(c);
        return w;
    }
    // The kept column under x of the viewport; -1 right of them or unscrolled.
    int keptColAt(int x) const {
        if (!keptShifted() || x < 0) return -1;
        int right = 0;
        for (int c = 0; c < g_->keptCols() && c < g_->colCount(); ++c) {
            if (isColumnHidden(c)) continue;
            right += columnWidth(c);
            if (x < right) return c;
        }
        return -1;
    }
    QModelIndex indexAt(const QPoint &p) const override {
        const int c = keptColAt(p.x());
        if (c < 0) return QTableView::indexAt(p);
        const int r = rowAt(p.y());
        return r < 0 ? QModelIndex() : model()->index(r, c);
    }
    QRect visualRect(const QModelIndex &i) const override {
        QRect r = QTableView::visualRect(i);
        if (i.isValid() && i.column() < g_->keptCols() && keptShifted()) r.translate(horizontalOffset(), 0);
        return r;
    }
    // A kept cell needs no sideways scroll; another cell is brought out from
    // under the kept columns.
    void scrollTo(const QModelIndex &i, ScrollHint hint = EnsureVisible) override {
        QScrollBar *h = horizontalScrollBar();
        const int before = h->value();
        QTableView::scrollTo(i, hint);
        if (!i.isValid() || g_->keptCols() == 0) return;
        if (i.column() < g_->keptCols()) {
            h->setValue(before);
            return;
        }
        const int x = columnViewportPosition(i.column()), kw = keptWidth();
        if (x < kw) h->setValue(h->value() - (kw - x));
    }

    // The mouse, in the class library's order: press, click, release; a
    // double-click is press, click, release, press (double), double-click, release.
    void press(QMouseEvent *e, QPoint p) {
        clickPending_ = e->button() == Qt::LeftButton && p.x() >= 0;
        if (g_->onMouseDown)
            dispatch([&] {
                g_->onMouseDown(buttonFromQt(e->button()), shiftFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
            });
    }
    void release(QMouseEvent *e, QPoint p) {
        if (clickPending_ && e->button() == Qt::LeftButton && g_->onClick) dispatch(g_->onClick);
        clickPending_ = false;
        if (g_->onMouseUp)
            dispatch([&] {
                g_->onMouseUp(buttonFromQt(e->button()), shiftFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
            });
    }
    void doublePress(QMouseEvent *e, QPoint p) {
        clickPending_ = false;
        if (g_->onMouseDown)
            dispatch([&] {
                g_->onMouseDown(buttonFromQt(e->button()), shiftFromQt(e->modifiers(), e->buttons()) | ssDouble, p.x(),
                                p.y());
            });
        if (e->button() == Qt::LeftButton && g_->onDblClick) dispatch(g_->onDblClick);
    }
    void move(QMouseEvent *e, QPoint p) {
        if (g_->onMouseMove)
            dispatch([&] { g_->onMouseMove(shiftFromQt(e->modifiers(), e->buttons()), p.x(), p.y()); });
    }

    class HeaderMouse : public QObject {
    public:
        explicit HeaderMouse(GridView *v) : QObject(v), v_(v) {}
        bool eventFilter(QObject *o, QEvent *ev) override {
            if (!v_->isEnabled()) return QObject::eventFilter(o, ev);
            switch (ev->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: break;
            default: return QObject::eventFilter(o, ev);
            }
            // A mouse event only from here on.
            auto *e = static_cast<QMouseEvent *>(ev);
            const QPoint at = v_->headerToGrid(e->position().toPoint());
            switch (ev->type()) {
            case QEvent::MouseButtonPress: v_->press(e, at); break;
            case QEvent::MouseButtonRelease: v_->release(e, at); break;
            case QEvent::MouseButtonDblClick: v_->doublePress(e, at); break;
            default: v_->move(e, at); break;
            }
            return true;
        }

    private:
        GridView *v_;
    };

protected:
    void mousePressEvent(QMouseEvent *e) override {
        // Only the left button moves the current cell; the right one opens menus.
        if (e->button() == Qt::LeftButton) QTableView::mousePressEvent(e);
        else setFocus(Qt::MouseFocusReason);
        press(e, toGrid(e->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() == Qt::LeftButton) QTableView::mouseReleaseEvent(e);
        release(e, toGrid(e->position().toPoint()));
    }
    void mouseMoveEvent(QMouseEvent *e) override {
        QTableView::mouseMoveEvent(e);
        move(e, toGrid(e->position().toPoint()));
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override {
        if (g_->editing()) QTableView::mouseDoubleClickEvent(e);
        doublePress(e, toGrid(e->position().toPoint()));
    }
    // Tab in a cell being edited ends the edit and leaves the grid too.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override {
        const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
        QTableView::closeEditor(editor, tab ? QAbstractItemDelegate::NoHint : hint);
        if (tab) focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
    }
    void focusInEvent(QFocusEvent *e) override {
        QTableView::focusInEvent(e);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent *e) override {
        QTableView::focusOutEvent(e);
        viewport()->update();
    }
    void paintEvent(QPaintEvent *e) override {
        QTableView::paintEvent(e);
        paintGrid(e->region().boundingRect());
        if (keptShifted()) paintKept();
    }
    // The grid lines where the view draws them: the last pixel row of every
    // shown row and the last pixel column of every shown column, as far as
    // the rows and columns reach.
    void paintGrid(QRect area) {
        QHeaderView *h = horizontalHeader(), *v = verticalHeader();
        area &= QRect(0, 0, h->length() - h->offset(), v->length() - v->offset());
        if (area.isEmpty()) return;
        QStyleOptionViewItem opt;
        initViewItemOption(&opt);
        const QColor line = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, this)));
        QPainter p(viewport());
        // The last pixel of every shown section of a header from `from` to `to`.
        auto ends = [](const QHeaderView *hd, int from, int to, const std::function<void(int)> &end) {
            int last = hd->visualIndexAt(to);
            if (last < 0) last = hd->count() - 1;
            for (int i = std::max(0, hd->visualIndexAt(from)); i <= last; ++i) {
                const int s = hd->logicalIndex(i);
                if (!hd->isSectionHidden(s)) end(hd->sectionViewportPosition(s) + hd->sectionSize(s) - 1);
            }
        };
        ends(v, area.top(), area.bottom(), [&](int y) { p.fillRect(QRect(area.left(), y, area.width(), 1), line); });
        ends(h, area.left(), area.right(), [&](int x) { p.fillRect(QRect(x, area.top(), 1, area.height()), line); });
    }
    void paintKept() {
        QPainter p(viewport());
        p.fillRect(QRect(0, 0, keptWidth(), viewport()->height()), palette().base());
        QStyleOptionViewItem opt;
        initViewItemOption(&opt);
        const QColor line = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, this)));
        const int rows = model()->rowCount(), first = rowAt(0);
        for (int r = std::max(0, first); first >= 0 && r < rows; ++r) {
            const int y = rowViewportPosition(r), h = rowHeight(r);
            if (y >= viewport()->height()) break;
            if (isRowHidden(r)) continue;
            int x = 0;
            for (int c = 0; c < g_->keptCols() && c < model()->columnCount(); ++c) {
                if (isColumnHidden(c)) continue;
                const int w = columnWidth(c);
                const QModelIndex i = model()->index(r, c);
                QStyleOptionViewItem o = opt;
                o.rect = QRect(x, y, w - 1, h - 1); // the grid line takes one pixel
                o.index = i;
                if (selectionModel() && selectionModel()->isSelected(i)) o.state |= QStyle::State_Selected;
                if (i == currentIndex()) o.state |= QStyle::State_HasFocus;
                if (o.rect.width() > 0) itemDelegate()->paint(&p, o, i);
                p.setPen(line);
                p.drawLine(x + w - 1, y, x + w - 1, y + h - 1);
                p.drawLine(x, y + h - 1, x + w - 1, y + h - 1);
                x += w;
            }
        }
    }
    void currentChanged(const QModelIndex &cur, const QModelIndex &prev) override {
        QTableView::currentChanged(cur, prev);
        if (!mapping && cur.isValid())
            dispatch([&] { g_->viewCurrentChanged(cur.column(), cur.row() + (g_->fixedRows() > 0 ? 1 : 0)); });
    }
    // The top row may be any row down to the last one (blank space below it),
    // as code may set it; the view scrolls that far too.
    // A change of geometry is no scrolling by the user: the grid's top row stays.
    void updateGeometries() override {
        bool m = mapping;
        mapping = true;
        QTableView::updateGeometries();
        int n = model() ? model()->rowCount() : 0;
        QScrollBar *sb = verticalScrollBar();
        // When the rows do not all fit: one step beyond the last row (Qt puts
        // the last page, not the last row, at the top when the bar stands at
        // its maximum). Rows that all fit need no bar.
        if (n > 0 && sb->maximum() > 0) sb->setRange(0, n);
        int want = std::clamp(g_->topRow_ - g_->fixedRows_, 0, std::max(0, n - 1));
        if (n > 0 && sb->value() != want) sb->setValue(want);
        mapping = m;
    }
    void scrollContentsBy(int dx, int dy) override {
        int n = model() ? model()->rowCount() : 0;
        if (n > 0 && verticalScrollBar()->value() > n - 1) {
            verticalScrollBar()->setValue(n - 1); // the step beyond the last row
            return;
        }
        QTableView::scrollContentsBy(dx, dy);
        // What moved sideways moved the kept columns with it: they are painted again.
        if (dx != 0 && g_->keptCols() > 0) {
            viewport()->update();
            horizontalHeader()->viewport()->update();
        }
        if (!mapping) g_->viewScrolled(verticalScrollBar()->value() + (g_->fixedRows() > 0 ? 1 : 0));
    }

private:
    bool clickPending_ = false;
};

// ---------------------------------------------------------------------------

// The grid keeps its cells and geometry without a view; the view is made
// with the grid's screen (see Form::build()), as if it had been given each
// value at once.
StringGrid::StringGrid(const QString &name) : Control(name) {
    model_ = new GridModel(this);
    beginDesign();
    setColCount(5);
    setRowCount(5);
    setDefaultRowHeight(24);
    endDesign();
}

// A grid whose view was made leaves its model to the view.
StringGrid::~StringGrid() {
    if (!view_) delete model_;
}

QWidget *StringGrid::makeWidget() {
    view_ = new GridView(this);
    view_->mapping = true;
    // The row height first: the rows' sections are then made at their size.
    view_->verticalHeader()->setDefaultSectionSize(rowHeight_ + 1);
    view_->horizontalHeader()->setFixedHeight(rowHeight(0) + 1);
    view_->setModel(model_);
    view_->setItemDelegate(new GridDelegate(this, view_));
    model_->setParent(view_);
    applyWidths();
    applyRowHeights();
    view_->horizontalHeader()->setVisible(fixedRows_ > 0);
    view_->verticalScrollBar()->setValue(std::max(0, topRow_ - fixedRows_));
    if (viewCurrent_) view_->setCurrentIndex(model_->index(row_ - (fixedRows_ > 0 ? 1 : 0), col_));
    view_->mapping = false;
    return view_;
}

void StringGrid::endDesign() {
    designing_ = false;
    if (std::exchange(layoutOwed_, false)) layoutChanged();
}

void StringGrid::layoutChanged() {
    if (designing_) {
        layoutOwed_ = true;
        return;
    }
    // Laying the rows out again leaves the view without a current cell.
    viewCurrent_ = false;
    if (!view_) return;
    view_->mapping = true;
    model_->reset();
    applyWidths();
    applyRowHeights();
    view_->horizontalHeader()->setVisible(fixedRows_ > 0);
    view_->verticalScrollBar()->setValue(std::max(0, topRow_ - fixedRows_));
    view_->mapping = false;
}

void StringGrid::setRowCount(int n) {
    n = std::max(0, n);
    if (n == rows_) return;
    if (showsRows()) {
        if (onRowCountEdited) onRowCountEdited(n);
        return;
    }
    store_->resize(size_t(n));
    followStore();
}

void StringGrid::setColCount(int n) {
    n = std::max(0, n);
    if (n == cols_) return;
    for (auto &r : *store_)
        if (r.size() != n) r.resize(n);
    cols_ = n;
    colWidths_.resize(n, 64);
    if (col_ >= cols_) col_ = std::max(0, cols_ - 1);
    layoutChanged();
}

const std::vector<QStringList> &StringGrid::rows() const {
    if (shown_) return *shown_;
    if (!source_) return *store_;
    made_.assign(size_t(source_->rowCount()), QStringList());
    for (int r = 0; r < int(made_.size()); ++r) {
        QStringList &cells = made_[size_t(r)];
        cells.reserve(cols_);
        for (int c = 0; c < cols_; ++c) cells.push_back(source_->text(c, r));
    }
    return made_;
}

QString StringGrid::cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return QString();
    if (source_) return source_->text(col, row);
    // Read through a const row: a row shared with a copy stays shared.
    const QStringList &cells = std::as_const(*this).rows()[size_t(row)];
    return col < cells.size() ? cells[col] : QString();
}

void StringGrid::setCell(int col, int row, const QString &s) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
    if (showsRows()) {
        if (onCellEdited) onCellEdited(col, row, s);
        return;
    }
    (*store_)[row][col] = s;
    model_->refresh();
}

QStringList StringGrid::rowCells(int row) const {
    if (row < 0 || row >= rows_) {
        QStringList e;
        for (int i = 0; i < cols_; ++i) e << QString();
        return e;
    }
    if (source_) {
        QStringList cells;
        cells.reserve(cols_);
        for (int c = 0; c < cols_; ++c) cells.push_back(source_->text(c, row));
        return cells;
    }
    if (shown_) {
        QStringList cells = (*shown_)[size_t(row)];
        if (cells.size() < cols_) cells.resize(cols_);
        return cells;
    }
    return (*store_)[row];
}

void StringGrid::writeLeading(int row, const QStringList &cells) {
    for (int c = 0; c < cells.size(); ++c) setCell(c, row, cells[c]);
}

void StringGrid::setRowCells(int row, const QStringList &cells) {
    if (row < 0 || row >= rows_) return;
    if (showsRows()) {
        QStringList all = cells.mid(0, cols_);
        all.resize(cols_);
        editRow(row, all);
        return;
    }
    for (int c = 0; c < cols_; ++c) (*store_)[row][c] = c < cells.size() ? cells[c] : QString();
    model_->refresh();
}

QStringList StringGrid::colCells(int col) const {
    QStringList out;
    for (int r = 0; r < rows_; ++r) out << cell(col, r);
    return out;
}

void StringGrid::clearRow(int row) {
    if (row < 0 || row >= rows_) return;
    if (showsRows()) {
        editRow(row, QStringList(cols_));
        return;
    }
    for (auto &c : (*store_)[row]) c.clear();
    model_->refresh();
}

void StringGrid::moveRow(int from, int to) {
    if (from < 0 || to < 0 || from >= rows_ || to >= rows_ || from == to) return;
    if (showsRows()) {
        // The rows between move by one, each replaced by its neighbour's cells.
        std::vector<QStringList> moved;
        const int lo = std::min(from, to), hi = std::max(from, to);
        for (int r = lo; r <= hi; ++r) moved.push_back(rowCells(r));
        if (from < to) std::rotate(moved.begin(), moved.begin() + 1, moved.end());
        else std::rotate(moved.rbegin(), moved.rbegin() + 1, moved.rend());
        for (int r = lo; r <= hi; ++r) editRow(r, moved[size_t(r - lo)]);
        return;
    }
    QStringList r = (*store_)[from];
    store_->erase(store_->begin() + from);
    store_->insert(store_->begin() + to, r);
    model_->refresh();
}

void StringGrid::swapRows(int a, int b) {
    if (a < 0 || b < 0 || a >= rows_ || b >= rows_) return;
    if (showsRows()) {
        const QStringList atA = rowCells(a), atB = rowCells(b);
        editRow(a, atB);
        editRow(b, atA);
        return;
    }
    std::swap((*store_)[a], (*store_)[b]);
    model_->refresh();
}

void StringGrid::editRow(int row, const QStringList &cells) {
    if (onRowEdited) onRowEdited(row, cells);
}

std::vector<QStringList> &StringGrid::ownRows() {
    if (showsRows()) throw std::logic_error("StringGrid::ownRows: " + name().toStdString() + " shows rows it does not own");
    return *store_;
}

void StringGrid::cellsChanged() {
    followStore();
    model_->refresh();
}

void StringGrid::rowsChanged() { cellsChanged(); }

void StringGrid::showSource(std::shared_ptr<const RowSource> source) {
    source_ = std::move(source);
    shown_ = nullptr;
    store_ = &own_;
    own_.clear();
    followStore();
    model_->refresh();
}

void StringGrid::showRows(const std::vector<QStringList> &rows) {
    shown_ = &rows;
    source_.reset();
    store_ = &own_;
    own_.clear();
    followStore();
    model_->refresh();
}

void StringGrid::followStore() {
    const int n = source_ ? source_->rowCount() : int(std::as_const(*this).rows().size());
    if (n == rows_) return;
    for (auto &r : *store_)
        if (r.size() < cols_) { // a short row grows to its size at once, with no room to spare
            if (r.capacity() < cols_) r.reserve(cols_);
            r.resize(cols_);
        }
    rows_ = n;
    rowHeights_.resize(size_t(n), 0);
    if (row_ >= rows_) row_ = std::max(fixedRows_, rows_ - 1);
    if (topRow_ > std::max(fixedRows_, rows_ - 1)) topRow_ = std::max(fixedRows_, rows_ - 1);
    layoutChanged();
}

// Rows built elsewhere and moved in through ownRows() may keep room for more
// cells than the grid has columns (a row shrunk to the column count keeps
// its room); given back once the change is shown, when the builder's own
// copies are gone and nothing needs copying.
void StringGrid::squeezeRows() {
    for (auto &r : *store_)
        if (r.capacity() > r.size() + 8) r.squeeze();
}

void StringGrid::setFixedRows(int n) {
    fixedRows_ = std::clamp(n, 0, 1);
    if (topRow_ < fixedRows_) topRow_ = fixedRows_;
    if (row_ < fixedRows_) row_ = fixedRows_;
    layoutChanged();
}

int StringGrid::colWidth(int col) const { return col >= 0 && col < cols_ ? colWidths_[col] : 0; }

void StringGrid::setColWidth(int col, int w) {
    if (col < 0 || col >= cols_) return;
    colWidths_[col] = w;
    if (!view_) return;
    view_->mapping = true;
    if (w < 0) {
        view_->setColumnHidden(col, true);
    } else {
        view_->setColumnHidden(col, false);
        view_->setColumnWidth(col, w + 1);
    }
    view_->mapping = false;
}

void StringGrid::applyWidths() {
    if (!view_) return;
    for (int c = 0; c < cols_; ++c) {
        int w = colWidths_[c];
        view_->setColumnHidden(c, w < 0);
        if (w >= 0) view_->setColumnWidth(c, w + 1);
    }
}

void StringGrid::setDefaultRowHeight(int h) {
    rowHeight_ = std::max(1, h);
    applyRowHeights();
}

int StringGrid::rowHeight(int row) const {
    if (row < 0 || row >= rows_) return rowHeight_;
    return rowHeights_[row] > 0 ? rowHeights_[row] : rowHeight_;
}

void StringGrid::setRowHeight(int row, int h) {
    if (row < 0 || row >= rows_) return;
    rowHeights_[row] = h;
    applyRowHeights();
}

void StringGrid::applyRowHeights() {
    if (!view_) return;
    // Sections hold the row and its grid line, as columns do.
    view_->verticalHeader()->setDefaultSectionSize(rowHeight_ + 1);
    view_->horizontalHeader()->setFixedHeight(rowHeight(0) + 1);
    int off = fixedRows_ > 0 ? 1 : 0;
    for (int r = off; r < rows_; ++r)
        if (rowHeights_[r] > 0) view_->setRowHeight(r - off, rowHeights_[r] + 1);
}

int StringGrid::clientWidth() const { return std::max(0, width_ - 4); }
int StringGrid::clientHeight() const { return std::max(0, height_ - 4); }

int StringGrid::visibleRowCount() const {
    int y = 0;
    for (int r = 0; r < fixedRows_ && r < rows_; ++r) y += rowHeight(r) + 1;
    int n = 0;
    for (int r = topRow_; r < rows_; ++r) {
        y += rowHeight(r) + 1;
        if (y > clientHeight()) break;
        ++n;
    }
    return n;
}

void StringGrid::setTopRow(int r) {
    int hi = std::max(fixedRows_, rows_ - 1);
    int old = topRow_;
    topRow_ = std::clamp(r, fixedRows_, hi);
    if (view_) {
        view_->mapping = true;
        view_->verticalScrollBar()->setValue(std::max(0, topRow_ - fixedRows_));
        view_->mapping = false;
    }
    if (topRow_ != old && onTopLeftChanged) onTopLeftChanged();
}

void StringGrid::setLeftCol(int c) { leftCol_ = std::clamp(c, 0, std::max(0, cols_ - 1)); }

void StringGrid::setRow(int r) { setCurrent(col_, r); }
void StringGrid::setCol(int c) { setCurrent(c, row_); }

void StringGrid::setCurrent(int c, int r) {
    if (r < 0 || r >= rows_ || c < 0 || c >= cols_) return;
    row_ = r;
    col_ = c;
    sel_ = GridRect{c, r, c, r};
    if (r >= fixedRows_) viewCurrent_ = true;
    if (view_) {
        view_->mapping = true;
        if (r >= fixedRows_) {
            QModelIndex i = model_->index(r - (fixedRows_ > 0 ? 1 : 0), c);
            view_->setCurrentIndex(i);
        }
        view_->mapping = false;
    }
    // Moving the current row out of sight scrolls, as the class library does.
    if (r >= fixedRows_) {
        if (r < topRow_) setTopRow(r);
        else {
            int vis = std::max(1, visibleRowCount());
            if (r >= topRow_ + vis) setTopRow(r - vis + 1);
        }
    }
    if (onSelectCell) onSelectCell();
}

void StringGrid::setSelection(const GridRect &r) { sel_ = r; }

void StringGrid::setEditing(bool b) {
    editing_ = b;
    if (designing_) {
        layoutOwed_ = true;
        return;
    }
    viewCurrent_ = false;
    if (!view_) return;
    model_->reset();
    applyWidths();
}

void StringGrid::viewCurrentChanged(int c, int r) {
    row_ = r;
    col_ = c;
    sel_ = GridRect{c, r, c, r};
    if (onSelectCell) onSelectCell();
}

void StringGrid::viewScrolled(int top) {
    int old = topRow_;
    topRow_ = std::clamp(top, fixedRows_, std::max(fixedRows_, rows_ - 1));
    if (topRow_ != old && onTopLeftChanged) onTopLeftChanged();
}

void StringGrid::viewEdited(int c, int r, const QString &s) {
    setCell(c, r, s);
    if (onSetEditText) onSetEditText(c, r, s);
}

void StringGrid::setBounds(int l, int t, int w, int h) { Control::setBounds(l, t, w, h); }

// The fixed row: the owner's colours, else the grid's fixed colour; its
// text always reads on its background.
void StringGrid::fixedColors(CellLook &look) const {
    widget();
    if (!look.background.isValid())
        look.background = fixedColor.isValid() ? fixedColor : view_->horizontalHeader()->palette().button().color();
    QColor fg = look.foreground.isValid() ? look.foreground : view_->horizontalHeader()->palette().buttonText().color();
    look.foreground = readableOn(look.background, fg);
}

CellLook StringGrid::ownerLook(int col, int row, CellState st, QFont &font) const {
    CellLook look;
    look.text = cell(col, row);
    const bool fixed = row < fixedRows_;
    if (fixed) st = CellState::Fixed;
    if (onDrawCell) {
        try {
            onDrawCell(col, row, st, look);
        } catch (...) {}
    }
    // A grid without its view yet measures in the font the view will have
    // (its header takes the view's): measuring makes no widgets.
    font = lookFont(fixed && view_ ? view_->horizontalHeader()->font() : shownFont(), look);
    return look;
}

CellLook StringGrid::shownLook(int col, int row) const {
    QFont f;
    CellLook look = ownerLook(col, row, row == row_ && col == col_ ? CellState::Focused : CellState::Normal, f);
    if (row < fixedRows_) fixedColors(look);
    fitCellText(look.text, f, textRoom(this, col));
    return look;
}

QString StringGrid::toolTip(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return QString();
    QFont f;
    CellLook look = ownerLook(col, row, CellState::Normal, f);
    QString shown = look.text;
    return fitCellText(shown, f, textRoom(this, col)) ? look.text : QString();
}

// The text room of a column is its width less 2 pixels either side.
int StringGrid::fitWidth(int col, int row) const {
    QFont f;
    const CellLook look = ownerLook(col, row, CellState::Normal, f);
    return look.text.isEmpty() ? 0 : QFontMetrics(f).horizontalAdvance(look.text) + 4;
}

int StringGrid::fitWidth(int col, const std::vector<int> &rows) const {
    // The texts measured in this fit, by their characters and the look that
    // sets their font (a fixed row takes the header's).
    std::map<std::tuple<QString, bool, int, bool>, int> measured;
    int widest = 0;
    for (int row : rows) {
        QFont f;
        const CellLook look = ownerLook(col, row, CellState::Normal, f);
        if (look.text.isEmpty()) continue;
        auto [at, added] = measured.try_emplace({look.text, look.bold, look.pointSize, row < fixedRows_}, 0);
        if (added) at->second = QFontMetrics(f).horizontalAdvance(look.text) + 4;
        widest = std::max(widest, at->second);
    }
    return widest;
}

int StringGrid::fitWidth(const QString &text) const {
    return text.isEmpty() ? 0 : QFontMetrics(shownFont()).horizontalAdvance(text) + 4;
}

void StringGrid::setKeptCols(int n) {
    keptCols_ = std::clamp(n, 0, cols_);
    if (view_) view_->viewport()->update();
}

int StringGrid::rowTopOffset(int row) const {
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r) y += rowHeight(r) + 1;
        return y;
    }
    for (int r = 0; r < fixedRows_; ++r) y += rowHeight(r) + 1;
    if (row < topRow_) return -1;
    for (int r = topRow_; r < row; ++r) y += rowHeight(r) + 1;
    return y;
}

QRect StringGrid::cellRect(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return {};
    int y = rowTopOffset(row);
    if (y < 0) return {};
    int x = 0;
    for (int c = leftCol_; c < col; ++c)
        if (colWidths_[c] >= 0) x += colWidths_[c] + 1;
    if (col < leftCol_) return {};
    return QRect(x, y, std::max(0, colWidths_[col]), rowHeight(row));
}

QPoint StringGrid::cellCenter(int col, int row) const {
    QRect r = cellRect(col, row);
    return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
}

void StringGrid::mouseToCell(int x, int y, int &col, int &row) const {
    col = -1;
    row = -1;
    if (x < 0 || y < 0) return;
    int cx = 0;
    for (int c = leftCol_; c < cols_; ++c) {
        int w = colWidths_[c];
        if (w < 0) continue;
        if (x < cx + w + 1) {
            col = c;
            break;
        }
        cx += w + 1;
    }
    int cy = 0;
    for (int r = 0; r < fixedRows_ && r < rows_; ++r) {
        if (y < cy + rowHeight(r) + 1) {
            row = r;
            break;
        }
        cy += rowHeight(r) + 1;
    }
    if (row < 0) {
        for (int r = topRow_; r < rows_; ++r) {
            if (y < cy + rowHeight(r) + 1) {
                row = r;
                break;
            }
            cy += rowHeight(r) + 1;
        }
    }
    if (col < 0 || row < 0) {
        col = -1;
        row = -1;
    }
}

void StringGrid::userPress(MouseButton b, int col, int row, int shift) {
    if (b == MouseButton::Left && row >= fixedRows_) setCurrent(col, row);
    QPoint p = cellCenter(col, row);
    if (onMouseDown) onMouseDown(b, shift | (b == MouseButton::Left ? ssLeft : ssRight), p.x(), p.y());
}

void StringGrid::userRelease(MouseButton b, int col, int row, int shift) {
    QPoint p = cellCenter(col, row);
    if (onMouseUp) onMouseUp(b, shift, p.x(), p.y());
}

void StringGrid::userMove(int col, int row, int shift) {
    if ((shift & ssLeft) && row >= fixedRows_)
        sel_ = GridRect{std::min(col_, col), std::min(row_, row), std::max(col_, col), std::max(row_, row)};
    QPoint p = cellCenter(col, row);
    if (onMouseMove) onMouseMove(shift, p.x(), p.y());
}

void StringGrid::userClick(int col, int row, MouseButton b) {
    userPress(b, col, row);
    if (b == MouseButton::Left && onClick) onClick();
    userRelease(b, col, row);
}

void StringGrid::userDoubleClick(int col, int row) {
    userPress(MouseButton::Left, col, row);
    if (onClick) onClick();
    userRelease(MouseButton::Left, col, row);
    userPress(MouseButton::Left, col, row, ssDouble);
    if (onDblClick) onDblClick();
    userRelease(MouseButton::Left, col, row);
}

} // namespace ui
