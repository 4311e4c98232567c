#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace ui {

// The window holds a scroll area over the client: a form larger than the
// screen is shown at the screen's size and its client scrolls.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Form *f) : f_(f) {}
    bool reportResize = true;
    QScrollArea *scroll = nullptr;
    QSize placed; // the client size the form asked for
protected:
    void resizeEvent(QResizeEvent *e) override {
        QWidget::resizeEvent(e);
        if (scroll) scroll->setGeometry(rect());
        // A size the form set itself is no resize by the user.
        if (reportResize && e->size() != placed) f_->windowResized(e->size().width(), e->size().height());
    }
    void showEvent(QShowEvent *e) override {
        QWidget::showEvent(e);
        f_->clientShown();
    }
    void closeEvent(QCloseEvent *e) override {
        if (f_->windowCloseRequested()) e->accept();
        else e->ignore();
    }
    // Tab and Shift+Tab from any widget of the window end here (the widgets
    // hand them up to their window): the form chooses the next stop. Qt asks
    // the same when the focused widget is hidden; the focus then moves on
    // without scrolling the window.
    bool focusNextPrevChild(bool next) override {
        const QWidget *from = QApplication::focusWidget();
        return f_->focusNext(next, !from || from->isVisible());
    }
    void changeEvent(QEvent *e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange) {
            if (isActiveWindow()) f_->windowActivated();
            else f_->windowDeactivated();
        }
    }

private:
    Form *f_;
};

// The client scrolls by its bars and the wheel: a key a control leaves
// unused (an arrow at the end of a grid) does not move the whole window.
class FormScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent *e) override { e->ignore(); }
    // The window decides what a move of the focus brings into view (see
    // FormWindow::focusNextPrevChild), not the scroll area.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

QRect placeOnScreen(const QRect &outer, const QSize &screen) {
    int w = std::min(outer.width(), screen.width());
    int h = std::min(outer.height(), screen.height());
    int x = std::clamp(outer.left(), 0, std::max(0, screen.width() - w));
    int y = std::clamp(outer.top(), 0, std::max(0, screen.height() - h));
    return QRect(x, y, w, h);
}

// The forms made so far, in the order they were made.
static QList<Form *> &madeForms() {
    static QList<Form *> forms;
    return forms;
}

static std::function<void()> g_makeDue;

void setMakeDueForms(std::function<void()> makeDue) { g_makeDue = std::move(makeDue); }

QList<Form *> &allForms() {
    if (g_makeDue) std::exchange(g_makeDue, nullptr)();
    return madeForms();
}

static Form *g_main = nullptr;
static Form *g_lastActive = nullptr;
Form *mainForm() { return g_main; }
void setMainForm(Form *f) { g_main = f; }

Form::Form(const QString &className, const QString &caption) : className_(className) {
    window_ = new FormWindow(this);
    window_->setObjectName(className);
    scroll_ = new FormScrollArea(window_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    client_ = new QWidget;
    scroll_->setWidget(client_);
    window_->scroll = scroll_;
    setCaption(caption);
    placeWindow();
    madeForms().append(this);
}

Form::~Form() {
    madeForms().removeAll(this);
    if (g_main == this) g_main = nullptr;
    if (g_lastActive == this) g_lastActive = nullptr;
    // The window class is gone by now: no handler may run while the widgets
    // are torn down (focus leaving an edit, a queued popup command).
    onResize = onActivate = onShow = onHide = onClosed = nullptr;
    onCloseQuery = nullptr;
    onScreenBuilt = nullptr;
    for (Control *c : order_) {
        c->onClick = c->onDblClick = c->onEnter = c->onExit = nullptr;
        c->onKeyPress = nullptr;
        c->onKeyDown = c->onKeyUp = nullptr;
        c->onMouseDown = c->onMouseUp = nullptr;
        c->onMouseMove = nullptr;
        if (auto *e = dynamic_cast<Edit *>(c)) e->onChange = nullptr;
        if (auto *cb = dynamic_cast<ComboBox *>(c)) cb->onChange = cb->onSelect = nullptr;
        if (auto *t = dynamic_cast<TabControl *>(c)) t->onChange = nullptr;
        if (auto *g = dynamic_cast<StringGrid *>(c)) {
            g->onDrawCell = nullptr;
            g->onSelectCell = g->onTopLeftChanged = nullptr;
            g->onSetEditText = nullptr;
        }
    }
    delete window_;
    for (Control *c : order_) delete c;
}

void Form::setCaption(const QString &s) {
    caption_ = s;
    window_->setWindowTitle(s);
}

void Form::setBounds(int l, int t, int w, int h) {
    bool sized = w != width_ || h != height_;
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    placeWindow();
    if (sized && onResize && !resizing_) {
        resizing_ = true;
        try {
            onResize();
        } catch (...) {
            resizing_ = false;
            throw;
        }
        resizing_ = false;
        contentsChanged();
    }
}

QRect Form::shownRect() const { return placeOnScreen(QRect(left_, top_, width_, height_), svc().screenSize()); }

// Screens and bars sized to the window's outer size hang over the client
// area by the frame: that is no reason to scroll.
QSize Form::scrollExtent() const {
    int w = clientWidth(), h = 0;
    for (const Control *c : order_) {
        if (c->parent() || !c->visible() || !c->widgetAsIs() || c->width() <= 0 || c->height() <= 0) continue;
        if (c->left() >= 0) w = std::max(w, c->left() + c->width() - kFrameWidth);
        if (c->top() >= 0) h = std::max(h, c->top() + c->height() - kFrameHeight);
    }
    const QSize shown = shownRect().size() - QSize(kFrameWidth, kFrameHeight);
    int least = clientHeight();
    if (w > shown.width())
        least = std::min(least, shown.height() - scroll_->horizontalScrollBar()->sizeHint().height());
    return {std::max(1, w), std::max(1, std::max(h, least))};
}

int Form::horizontalBarHeight() const {
    const int shown = shownRect().width() - kFrameWidth;
    return scrollExtent().width() > shown ? scroll_->horizontalScrollBar()->sizeHint().height() : 0;
}

void Form::placeWindow() {
    const QRect r = shownRect();
    // Left and top place the outer frame, as on the desktop the windows came from.
    const QSize inner(std::max(1, r.width() - kFrameWidth), std::max(1, r.height() - kFrameHeight));
    window_->reportResize = false;
    window_->placed = inner;
    window_->resize(inner);
    window_->move(r.topLeft());
    window_->reportResize = true;
    sizeClient();
}

// The client of a window not on screen is sized when the window is shown:
// its extent measures the labels, and most windows start hidden.
void Form::sizeClient() {
    if (!window_->isVisible()) {
        clientOwed_ = true;
        return;
    }
    clientOwed_ = false;
    client_->resize(scrollExtent());
}

// The window's shown controls are made when it is first shown, by show()
// or by its widget's showing.
void Form::clientShown() {
    if (!built_) {
        for (Control *c : std::vector<Control *>(tops_))
            if (c->visible()) build(c);
        built_ = true;
    }
    if (clientOwed_) sizeClient();
}

void Form::contentsChanged() {
    if (contentsPending_) return;
    if (!window_->isVisible()) {
        clientOwed_ = true;
        return;
    }
    contentsPending_ = true;
    QTimer::singleShot(0, window_, [this] {
        contentsPending_ = false;
        sizeClient();
    });
}

void Form::screenOpened(const Control *screen) {
    const QPoint at(scroll_->horizontalScrollBar()->value(), scroll_->verticalScrollBar()->value());
    for (auto &[s, origin] : screenOrigins_)
        if (s == screen) {
            origin = at;
            return;
        }
    screenOrigins_.emplace_back(screen, at);
}

void Form::screenClosed(const Control *screen) {
    const auto it = std::find_if(screenOrigins_.begin(), screenOrigins_.end(),
                                 [screen](const auto &o) { return o.first == screen; });
    if (it == screenOrigins_.end()) return;
    const QPoint at = it->second;
    screenOrigins_.erase(it);
    scroll_->horizontalScrollBar()->setValue(at.x());
    scroll_->verticalScrollBar()->setValue(at.y());
}

void Form::windowResized(int cw, int ch) {
    int w = cw + kFrameWidth, h = ch + kFrameHeight;
    window_->placed = QSize(cw, ch);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    client_->resize(scrollExtent());
    if (onResize && !resizing_) {
        resizing_ = true;
        dispatch(onResize);
        resizing_ = false;
    }
}

void Form::centerOnScreen() {
    QSize s = svc().screenSize();
    setBounds((s.width() - width_) / 2, (s.height() - height_) / 2, width_, height_);
}

void Form::centerOn(const Form &o) {
    setBounds(o.left() + (o.width() - width_) / 2, o.top() + (o.height() - height_) / 2, width_, height_);
}

void Form::show() {
    clientShown();
    const bool appearing = !visible_;
    if (position == Position::ScreenCenter && appearing) centerOnScreen();
    const QSize placedSize(width_, height_);
    bool first = !shownOnce_;
    shownOnce_ = true;
    visible_ = true;
    placeWindow();
    window_->show();
    // The first showing reports the size once, as a window gets its size then.
    if (first && onResize && !resizing_) {
        resizing_ = true;
        try {
            onResize();
        } catch (...) {
            resizing_ = false;
            throw;
        }
        resizing_ = false;
    }
    if (onShow) onShow();
    activate();
    // A window centred as it appears stays centred when its showing lays
    // it out at another size (its activation sizes it for what it shows).
    if (appearing && visible_ && QSize(width_, height_) != placedSize) recenter();
}

void Form::recenter() {
    if (position == Position::ScreenCenter) centerOnScreen();
    else if (position == Position::MainFormCenter && inModal_ && mainForm() && mainForm() != this) centerOn(*mainForm());
}

void Form::hide() {
    if (!visible_) return;
    visible_ = false;
    window_->hide();
    if (onHide) onHide();
}

int Form::showModal() {
    if (position == Position::ScreenCenter) centerOnScreen();
    else if (position == Position::MainFormCenter && mainForm() && mainForm() != this) centerOn(*mainForm());
    modalResult_ = 0;
    // The window that was active before becomes active again afterwards
    // (the main window when none was).
    Form *before = g_lastActive && g_lastActive != this && g_lastActive->visible() ? g_lastActive : mainForm();
    int r = svc().showModal(*this);
    if (before && before != this && !before->activeMark_ && madeForms().contains(before)) before->activate();
    return r;
}

bool Form::close() {
    bool can = true;
    if (onCloseQuery) onCloseQuery(can);
    if (!can) return false;
    hide();
    if (onClosed) onClosed();
    if (modalResult_ == 0 && inModal_) modalResult_ = mrCancel;
    return true;
}

bool Form::windowCloseRequested() {
    bool can = true;
    if (onCloseQuery) {
        try {
            onCloseQuery(can);
        } catch (const std::exception &e) {
            svc().showError(errorText(e));
            can = false;
        }
    }
    if (!can) return false;
    visible_ = false;
    if (modalResult_ == 0 && inModal_) modalResult_ = mrCancel;
    if (onClosed) dispatch(onClosed);
    return true;
}

void Form::setModalResult(int r) {
    modalResult_ = r;
    if (r != 0 && inModal_) close();
}

void Form::activate() {
    // One window is the active one at a time.
    if (g_lastActive && g_lastActive != this) g_lastActive->activeMark_ = false;
    g_lastActive = this;
    activeMark_ = true;
    if (onActivate) onActivate();
}

Form *Form::lastActive() { return g_lastActive; }

void Form::windowActivated() {
    if (activeMark_ || g_lastActive == this || !visible_) {
        // Already raised by show() or a modal form's end, or the program
        // itself came back from another one: nothing to raise.
        if (visible_) {
            g_lastActive = this;
            activeMark_ = true;
        }
        return;
    }
    dispatch([this] { activate(); });
}

void Form::windowDeactivated() { activeMark_ = false; }

void Form::adopt(Control *c, const QString &parent, int l, int t, int w, int h, const QString &caption,
                 const QString &flags) {
    c->form = this;
    controls_.insert(c->name(), c);
    order_.append(c);
    Control *p = (parent.isEmpty() || parent == "Form") ? nullptr : find(parent);
    if (auto *mi = dynamic_cast<MenuItem *>(c)) {
        if (auto *pm = dynamic_cast<PopupMenu *>(p)) pm->addItem(mi);
        c->setCaption(caption);
        applyFlags(c, flags);
        return;
    }
    reparent(c, p);
    c->parent_ = p;
    c->setBounds(l, t, w, h);
    c->setCaption(caption);
    applyFlags(c, flags);
    placed(c);
}

std::vector<Control *> &Form::besides(const Control *c) { return c->parent_ ? c->parent_->children_ : tops_; }

void Form::reparent(Control *c, Control *parent) {
    if (c->form == this) {
        std::vector<Control *> &from = besides(c);
        from.erase(std::remove(from.begin(), from.end(), c), from.end());
    }
    (parent ? parent->children_ : tops_).push_back(c);
}

void Form::restack(Control *c, bool toBack) {
    std::vector<Control *> &l = besides(c);
    l.erase(std::remove(l.begin(), l.end(), c), l.end());
    if (toBack) l.insert(l.begin(), c);
    else l.push_back(c);
}

// On a parent whose widget is made, a control is made at once; on the client
// area, once the window was shown and when the control shows.
void Form::placed(Control *c) {
    if (c->built() || !c->windowed()) return;
    if (Control *p = c->parent(); p ? p->built() : built_ && c->visible()) build(c);
}

void Form::build(Control *c) {
    if (c->built() || !c->windowed()) return;
    // A control is made with the screen it sits on.
    if (Control *p = c->parent(); p && !p->built()) return build(p);
    buildTree(c, c->parent() ? c->parent()->widgetAsIs() : client_);
    if (!c->built()) return;
    // Among the widgets made before it, it takes the place the design and
    // the code gave it: under those that stand above it.
    const std::vector<Control *> &l = besides(c);
    for (auto it = std::find(l.begin(), l.end(), c); it != l.end(); ++it)
        if (*it != c && (*it)->built()) {
            c->widget_->stackUnder((*it)->widget_);
            break;
        }
    if (!built_) return;
    orderFocus(c);
    if (!c->parent() && onScreenBuilt) onScreenBuilt(c);
}

void Form::buildTree(Control *c, QWidget *parent) {
    c->build(parent);
    if (!c->built()) return;
    for (Control *k : c->children_)
        if (!k->built() && k->windowed()) buildTree(k, c->widget_);
}

// The widgets made after the window's take their place in its focus chain
// by the order of the design, as if they had been made with it.
void Form::orderFocus(const Control *made) {
    QWidget *prev = nullptr;
    for (Control *x : order_) {
        QWidget *w = x->widgetAsIs();
        if (!w || w->focusPolicy() == Qt::NoFocus) continue;
        bool inside = false;
        for (const Control *a = x; a && !inside; a = a->parent()) inside = a == made;
        if (inside && prev) QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

// The designed values, split at each comma that starts a new key: a comma
// followed by lower-case letters and "=", "," or the end. A value may hold
// other commas (items, tabs, text), which come last.
static QList<QStringView> flagParts(QStringView flags) {
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < flags.size(); ++i) {
        if (flags[i] != u',') continue;
        qsizetype j = i + 1;
        while (j < flags.size() && flags[j] >= u'a' && flags[j] <= u'z') ++j;
        if (j == i + 1 || (j < flags.size() && flags[j] != u'=' && flags[j] != u',')) continue;
        parts.append(flags.sliced(start, i - start));
        start = i + 1;
    }
    parts.append(flags.sliced(start));
    return parts;
}

void Form::applyFlags(Control *c, const QString &flags) {
    if (flags.isEmpty()) return;
    // The font's values are gathered and given at once: each change of a
    // widget's font lays its text out again.
    int fontSize = c->fontSize();
    bool bold = c->fontBold(), fontGiven = false;
    QString fontName = c->fontName();
    // A grid is laid out once, after all its designed values.
    struct Design {
        StringGrid *g;
        explicit Design(StringGrid *grid) : g(grid) {
            if (g) g->beginDesign();
        }
        ~Design() {
            if (g) g->endDesign();
        }
    } design(dynamic_cast<StringGrid *>(c));
    for (QStringView part : flagParts(flags)) {
        const qsizetype eq = part.indexOf(u'=');
        const QStringView k = (eq < 0 ? part : part.first(eq)).trimmed();
        const QString v = eq < 0 ? QString() : part.sliced(eq + 1).toString();
        if (k == u"hidden") c->setVisible(false);
        else if (k == u"disabled") c->setEnabled(false);
        else if (k == u"checked") {
            if (auto *b = dynamic_cast<CheckBox *>(c)) {
                auto h = b->onClick;
                b->onClick = nullptr;
                b->setChecked(true);
                b->onClick = h;
            }
            if (auto *r = dynamic_cast<RadioButton *>(c)) {
                auto h = r->onClick;
                r->onClick = nullptr;
                r->setChecked(true);
                r->onClick = h;
            }
        } else if (k == u"tag") c->tag = v.toInt();
        else if (k == u"color") c->setColor(QColor(v));
        else if (k == u"fontcolor") c->setFontColor(QColor(v));
        else if (k == u"font") {
            fontSize = v.toInt();
            fontGiven = true;
        } else if (k == u"fontname") {
            fontName = v;
            fontGiven = true;
        } else if (k == u"bold") {
            bold = true;
            fontGiven = true;
        } else if (k == u"text") c->setText(v);
        else if (k == u"group") {
            if (auto *r = dynamic_cast<RadioButton *>(c)) r->group = v.toInt();
        } else if (k == u"items") {
            QStringList items = v.split('|');
            if (auto *cb = dynamic_cast<ComboBox *>(c)) cb->setItems(items);
            else if (auto *lb = dynamic_cast<ListBox *>(c)) lb->setItems(items);
            else if (auto *m = dynamic_cast<Memo *>(c)) m->setLines(items);
        } else if (k == u"tabs") {
            if (auto *t = dynamic_cast<TabControl *>(c)) {
                t->setTabs(v.split('|'));
                t->setTabIndex(0);
            }
        } else if (k == u"list") {
            if (auto *cb = dynamic_cast<ComboBox *>(c)) cb->dropDownList = true;
        } else if (k == u"flat") {
            if (auto *p = dynamic_cast<Panel *>(c)) p->setFlat(true);
        } else if (k == u"fixedsize") {
            if (auto *l = dynamic_cast<Label *>(c)) l->setAutoSize(false);
        } else if (k == u"readonly") {
            if (auto *e = dynamic_cast<Edit *>(c)) e->setReadOnly(true);
        } else if (k == u"screen") {
            c->coversWindow = true;
        } else if (k == u"direct") {
            c->setDirectInput(true);
        } else if (k == u"right") {
            if (auto *e = dynamic_cast<Edit *>(c)) e->setRightAligned(true);
        } else if (auto *g = dynamic_cast<StringGrid *>(c)) {
            if (k == u"cols") g->setColCount(v.toInt());
            else if (k == u"rows") g->setRowCount(v.toInt());
            else if (k == u"fixed") g->setFixedRows(v.toInt());
            else if (k == u"rowh") g->setDefaultRowHeight(v.toInt());
            else if (k == u"editing") g->setEditing(true);
            else if (k == u"fixedcolor") g->fixedColor = QColor(v);
        } else if (auto *d = dynamic_cast<FileDialog *>(c)) {
            if (k == u"filter") d->filter = v;
            else if (k == u"ext") d->defaultExt = v;
        }
    }
    if (fontGiven) c->setFontFlags(fontSize, bold, fontName);
}

QWidget *Form::window() const { return window_; }
QWidget *Form::client() const { return client_; }

} // namespace ui

namespace ui {

// The widget on top at a point of `area` (in its coordinates), below it the
// children that take the mouse: what the user sees there. The area's own
// size plays no part (the client is sized when its window is shown).
static QWidget *topmostAt(QWidget *area, const QPoint &p) {
    const QObjectList &kids = area->children();
    for (qsizetype i = kids.size() - 1; i >= 0; --i) {
        auto *w = qobject_cast<QWidget *>(kids.at(i));
        if (!w || w->isWindow() || w->isHidden() || w->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
        if (!w->geometry().contains(p)) continue;
        QWidget *inner = w->childAt(w->mapFromParent(p));
        return inner ? inner : w;
    }
    return nullptr;
}

// How much of a widget the user sees: some of it (Shown), nothing because
// fields lie over it (a view of its value laid on a field), or nothing
// because a screen or panel lies over it.
enum class Cover { Shown, UnderFields, UnderScreen };

static Cover coverOf(QWidget *client, const QWidget *w, const QHash<QString, Control *> &controls) {
    if (w->width() <= 0 || w->height() <= 0) return Cover::UnderScreen;
    const QPoint o = w->mapTo(client, QPoint(0, 0));
    const int cw = w->width(), ch = w->height();
    const QPoint at[] = {{cw / 2, ch / 2}, {cw / 4, ch / 4}, {3 * cw / 4, ch / 4}, {cw / 4, 3 * ch / 4},
                         {3 * cw / 4, 3 * ch / 4}};
    bool screen = false;
    for (const QPoint &p : at) {
        QWidget *top = topmostAt(client, o + p);
        if (top && (top == w || w->isAncestorOf(top))) return Cover::Shown;
        // What lies over it, seen from the panel both sit in.
        QWidget *over = top;
        while (over && over->parentWidget() && !over->parentWidget()->isAncestorOf(w)) over = over->parentWidget();
        Control *c = over ? controls.value(over->objectName()) : nullptr;
        if (!top || !c || c->widgetAsIs() != over || dynamic_cast<Panel *>(c)) screen = true;
    }
    return screen ? Cover::UnderScreen : Cover::UnderFields;
}

bool Form::coveredOrHidden(const Control *c) const {
    QWidget *w = c->widgetAsIs();
    if (!w || !client_->isAncestorOf(w) || !w->isVisibleTo(client_)) return true;
    return coverOf(client_, w, controls_) == Cover::UnderScreen;
}

QList<Control *> Form::tabStops() const {
    QHash<QWidget *, Control *> stopOf;
    for (Control *c : order_) {
        QWidget *w = c->widgetAsIs();
        if (!w || !client_->isAncestorOf(w) || !w->isVisibleTo(client_) || !w->isEnabledTo(client_)) continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || w->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
        if (coverOf(client_, w, controls_) != Cover::Shown) continue;
        stopOf.insert(w, c);
    }
    // The stops and the panels that hold them, by the widget they sit in.
    QHash<QWidget *, QList<QWidget *>> inside;
    for (auto it = stopOf.cbegin(); it != stopOf.cend(); ++it)
        for (QWidget *w = it.key(); w != client_;) {
            QWidget *p = w->parentWidget();
            QList<QWidget *> &l = inside[p];
            if (l.contains(w)) break;
            l << w;
            w = p;
        }
    QList<Control *> out;
    std::function<void(QWidget *)> walk = [&](QWidget *area) {
        QList<QWidget *> l = inside.value(area);
        // By the top, then rows: what starts within half a field's height
        // of a row's first one stands in that row, left to right.
        std::sort(l.begin(), l.end(), [](QWidget *a, QWidget *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        for (qsizetype i = 0; i < l.size();) {
            const int limit = l[i]->y() + std::clamp(l[i]->height(), 1, 30) / 2;
            qsizetype j = i + 1;
            while (j < l.size() && l[j]->y() < limit) ++j;
            std::stable_sort(l.begin() + i, l.begin() + j, [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
            i = j;
        }
        for (QWidget *w : l) {
            if (Control *c = stopOf.value(w)) out << c;
            if (inside.contains(w)) walk(w);
        }
    };
    walk(client_);
    return out;
}

void Form::setClicksKeepFocus(bool b) { scroll_->setFocusPolicy(b ? Qt::NoFocus : Qt::StrongFocus); }

Control *Form::focusedControl() const {
    // A control's widget carries the control's name.
    for (QWidget *w = window_->focusWidget(); w && w != client_; w = w->parentWidget())
        if (Control *c = controls_.value(w->objectName()); c && c->widgetAsIs() == w) return c;
    return nullptr;
}

void Form::focusStop(Control *c, bool bringIntoView) {
    QWidget *w = c->widget(); // made now when it stood in
    w->setFocus(Qt::TabFocusReason);
    if (bringIntoView) scroll_->ensureWidgetVisible(w);
}

bool Form::focusNext(bool forward, bool bringIntoView) {
    const QList<Control *> stops = tabStops();
    if (stops.isEmpty()) return false;
    Control *focused = focusedControl();
    qsizetype at = stops.indexOf(focused);
    // A field typed under a view of its value laid over it holds its place
    // in the order through the view: Tab goes on from where the user sees it.
    if (at < 0 && focused && focused->widgetAsIs()) {
        QWidget *w = focused->widgetAsIs();
        QWidget *top = topmostAt(client_, w->mapTo(client_, w->rect().center()));
        for (qsizetype i = 0; i < stops.size() && at < 0; ++i)
            if (QWidget *s = stops[i]->widgetAsIs(); top && (top == s || s->isAncestorOf(top))) at = i;
    }
    const qsizetype n = stops.size();
    const qsizetype next = at < 0 ? (forward ? 0 : n - 1) : (at + (forward ? 1 : n - 1)) % n;
    focusStop(stops[next], bringIntoView);
    return true;
}

void Form::keepFocusUncovered(const Control *raised) {
    Control *f = focusedControl();
    if (!f || f == raised || !coveredOrHidden(f)) return;
    const QList<Control *> stops = tabStops();
    QWidget *r = raised ? raised->widgetAsIs() : nullptr;
    for (Control *c : stops)
        if (r && r->isAncestorOf(c->widgetAsIs())) return focusStop(c);
    if (!stops.isEmpty()) return focusStop(stops.front());
    if (QWidget *w = window_->focusWidget()) w->clearFocus();
}

} // namespace ui
