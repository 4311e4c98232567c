#include "platform/controls.h"
#include "platform/form.h"
#include "platform/services.h"
#include "platform/system.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include "platform/typedtext.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <cmath>
#include <utility>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace ui {

// ---------------------------------------------------------------------------
// Translation of Qt's input events into the controls' handlers.

int vkFromQt(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
    return qtKey & 0xffff;
}

int shiftFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

MouseButton buttonFromQt(Qt::MouseButton b) {
    if (b == Qt::RightButton) return MouseButton::Right;
    if (b == Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::Left;
}

// Controls without a click signal of their own (labels, edits, panels, images,
// tree views) raise their click from the mouse: press, click, release. A release
// that ends a double-click raises no click.
static bool clicksFromMouse(Control *c) {
    return dynamic_cast<Label *>(c) || dynamic_cast<Edit *>(c) || dynamic_cast<Panel *>(c) ||
           dynamic_cast<Image *>(c) || dynamic_cast<TreeView *>(c);
}

// Labels, panels and images have no mouse handling of their own: the mouse
// over them is theirs alone and never passes on to the control below.
static bool passiveMouse(Control *c) {
    return dynamic_cast<Label *>(c) || dynamic_cast<Panel *>(c) || dynamic_cast<Image *>(c);
}

class EventBridge : public QObject {
public:
    EventBridge(Control *c, QWidget *w) : QObject(w), c_(c) {}
    bool eventFilter(QObject *o, QEvent *e) override {
        if (replaying_) return QObject::eventFilter(o, e);
        auto *w = qobject_cast<QWidget *>(o);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A disabled control gets no input (Qt drops it after the filters).
            if (w && !w->isEnabled()) return QObject::eventFilter(o, e);
            break;
        default: break;
        }
        switch (e->type()) {
        case QEvent::FocusIn:
            if (c_->form) c_->form->setActiveControlFromWindow(c_);
            if (c_->onEnter) dispatch(c_->onEnter);
            if (c_->onTabIn) {
                const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
                if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason) dispatch(c_->onTabIn);
            }
            break;
        case QEvent::FocusOut:
            if (c_->onExit) dispatch(c_->onExit);
            break;
        case QEvent::MouseButtonPress: {
            auto *m = static_cast<QMouseEvent *>(e);
            pressed_ = m->button() == Qt::LeftButton;
            double_ = false;
            if (c_->onMouseDown) {
                QPoint p = m->position().toPoint();
                dispatch([&] {
                    c_->onMouseDown(buttonFromQt(m->button()), shiftFromQt(m->modifiers(), m->buttons()), p.x(), p.y());
                });
            }
            if (passiveMouse(c_) && o == c_->widget()) return true;
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *m = static_cast<QMouseEvent *>(e);
            QPoint p = m->position().toPoint();
            if (m->button() == Qt::LeftButton && pressed_ && !double_ && clicksFromMouse(c_) && w &&
                w->rect().contains(p)) {
                if (auto *tv = dynamic_cast<TreeView *>(c_)) {
                    // Over a node: that node becomes the selected one; empty space keeps it.
                    auto *tw = qobject_cast<QTreeWidget *>(tv->widget());
                    if (QTreeWidgetItem *it = tw ? tw->itemAt(p) : nullptr) tv->nodeFromItem(it);
                }
                if (c_->onClick) dispatch(c_->onClick);
            }
            pressed_ = false;
            double_ = false;
            if (!c_->onMouseUp) {
                if (passiveMouse(c_) && o == c_->widget()) return true;
                break;
            }
            // The widget's own release first (a button's click), then mouse up,
            // as the class library orders them. Viewports keep Qt's order: their
            // view handles the release through its own filter.
            bool own = o == c_->widget();
            if (own) o->event(e);
            dispatch([&] {
                c_->onMouseUp(buttonFromQt(m->button()), shiftFromQt(m->modifiers(), m->buttons()), p.x(), p.y());
            });
            if (own) return true;
            break;
        }
        case QEvent::MouseMove: {
            auto *m = static_cast<QMouseEvent *>(e);
            if (c_->onMouseMove) {
                QPoint p = m->position().toPoint();
                dispatch([&] { c_->onMouseMove(shiftFromQt(m->modifiers(), m->buttons()), p.x(), p.y()); });
            }
            if (passiveMouse(c_) && o == c_->widget()) return true;
            break;
        }
        case QEvent::MouseButtonDblClick: {
            // Qt sends the second press as a double-click: press (double), then the handler.
            auto *m = static_cast<QMouseEvent *>(e);
            double_ = true;
            pressed_ = false;
            if (c_->onMouseDown) {
                QPoint p = m->position().toPoint();
                dispatch([&] {
                    c_->onMouseDown(buttonFromQt(m->button()), shiftFromQt(m->modifiers(), m->buttons()) | ssDouble,
                                    p.x(), p.y());
                });
            }
            if (m->button() == Qt::LeftButton && c_->onDblClick) dispatch(c_->onDblClick);
            if (passiveMouse(c_) && o == c_->widget()) return true;
            break;
        }
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(e);
            // A focused control under a screen laid over it takes no key:
            // the key is dropped and the focus goes where the user sees it.
            if (c_->form && o == c_->widgetAsIs() && w && w->hasFocus() && c_->form->coveredOrHidden(c_)) {
                c_->form->keepFocusUncovered(nullptr);
                return true;
            }
            int vk = vkFromQt(k->key());
            if (c_->onKeyDown) {
                dispatch([&] { c_->onKeyDown(vk, shiftFromQt(k->modifiers())); });
                if (vk == 0) return true;
            }
            QString t = k->text();
            if (t.size() == 1 && (t[0].isPrint() || t[0] == '\r' || t[0] == '\b' || t[0] == '\x1b')) {
                if (auto *ed = dynamic_cast<Edit *>(c_)) {
                    QChar ch = t[0];
                    dispatch([&] { ed->typeChar(ch); });
                    return true;
                }
                if (c_->onKeyPress) {
                    QChar ch = t[0];
                    dispatch([&] { c_->onKeyPress(ch); });
                    if (ch.isNull()) return true;
                    if (ch != t[0]) {
                        // The handler replaced the key: the widget gets the new one.
                        QKeyEvent re(QEvent::KeyPress, Qt::Key_unknown, k->modifiers(), QString(ch));
                        replaying_ = true;
                        QCoreApplication::sendEvent(o, &re);
                        replaying_ = false;
                        return true;
                    }
                }
            }
            // Enter clicks the focused button, as Space does.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && dynamic_cast<Button *>(c_) &&
                o == c_->widget() && !k->isAutoRepeat()) {
                dispatch([this] { c_->click(); });
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(e);
            if (c_->onKeyUp) {
                int vk = vkFromQt(k->key());
                dispatch([&] { c_->onKeyUp(vk, shiftFromQt(k->modifiers())); });
            }
            break;
        }
        default: break;
        }
        return QObject::eventFilter(o, e);
    }

private:
    Control *c_;
    bool pressed_ = false, double_ = false;
    static inline bool replaying_ = false;
};

void installBridge(Control *c, QWidget *w) {
    if (!w) return;
    w->installEventFilter(new EventBridge(c, w));
}

// ---------------------------------------------------------------------------
// Control

Control::Control(const QString &name) : name_(name) {}

Control::~Control() = default;

QWidget *Control::widget() const {
    if (!widget_ && windowed()) {
        auto *self = const_cast<Control *>(this);
        if (form) form->build(self);
        else self->build(nullptr);
    }
    return widget_;
}

// The widget takes every value the control holds: parent, bounds, enabled
// state, font, input method, the values of its kind, colour, visibility.
void Control::build(QWidget *parent) {
    QWidget *w = makeWidget();
    if (!w) return;
    widget_ = w;
    w->setObjectName(name_);
    installBridge(this, w);
    if (parent) w->setParent(parent);
    w->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_));
    w->setEnabled(enabled_);
    if (fontGiven_) applyFont();
    applyDirectInput();
    fillWidget();
    applyColor();
    // A widget placed on a parent that is not on screen shows with it.
    if (parent) w->setVisible(visible_);
}

QFont Control::shownFont() const {
    if (widget_) return widget_->font();
    QFont f = parent_ ? parent_->shownFont() : form ? form->client()->font() : QApplication::font();
    if (fontGiven_) {
        if (!fontName_.isEmpty()) f.setFamily(fontName_);
        if (fontSize_ > 0) f.setPointSize(fontSize_);
        f.setBold(bold_);
    }
    return f;
}

void Control::setParent(Control *p) {
    if (form) form->reparent(this, p);
    parent_ = p;
    if (!widget_) {
        if (form) form->placed(this);
        return;
    }
    settle();
    QWidget *pw = p ? p->widget() : (form ? form->client() : nullptr);
    if (pw && widget_->parentWidget() != pw) {
        widget_->setParent(pw);
        widget_->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_));
        widget_->setVisible(visible_);
    }
}

void Control::setParentWidget(QWidget *w) {
    if (w && widget()) {
        settle();
        widget_->setParent(w);
        widget_->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_));
        widget_->setVisible(visible_);
    }
}

void Control::setBounds(int l, int t, int w, int h) {
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    if (widget_) widget_->setGeometry(l, t, std::max(0, w), std::max(0, h));
    if (!parent_ && form) form->contentsChanged();
}

void Control::setVisible(bool v) {
    const bool was = visible_;
    visible_ = v;
    if (coversWindow && form && !parent_ && v && !was) form->screenOpened(this);
    if (widget_ && widget_->parentWidget()) widget_->setVisible(v);
    else if (v && form) form->placed(this); // a screen is made when it is first shown
    if (!parent_ && form) form->contentsChanged();
    if (coversWindow && form && !parent_ && !v && was) form->screenClosed(this);
    if (v) focusAbove();
}

// A screen or panel laid over the focused control takes the focus from it.
void Control::focusAbove() {
    if (form && dynamic_cast<Panel *>(this) && widget_ && !widget_->isHidden()) form->keepFocusUncovered(this);
}

bool Control::showing() const {
    for (const Control *c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void Control::setDirectInput(bool b) {
    directInput_ = b;
    applyDirectInput();
}

// The widget and the field a combo box types into.
void Control::applyDirectInput() {
    if (!widget_) return;
    QList<QWidget *> ws{widget_};
    if (auto *cb = qobject_cast<QComboBox *>(widget_); cb && cb->lineEdit()) ws << cb->lineEdit();
    const Qt::InputMethodHints direct = Qt::ImhPreferNumbers | Qt::ImhLatinOnly | Qt::ImhNoPredictiveText;
    for (QWidget *w : ws) {
        if (!directInput_ && w->inputMethodHints() != direct) continue; // never made direct
        w->setAttribute(Qt::WA_InputMethodEnabled, !directInput_);
        w->setInputMethodHints(directInput_ ? direct : Qt::ImhNone);
    }
}

void Control::setEnabled(bool v) {
    enabled_ = v;
    if (widget_) widget_->setEnabled(v);
}

void Control::setCaption(const QString &s) {
    caption_ = s;
    tellValue();
}

void Control::setColor(const QColor &c) {
    color_ = c;
    applyColor();
}
void Control::setFontColor(const QColor &c) {
    fontColor_ = c;
    applyColor();
}
void Control::setFontSize(int pt) {
    fontSize_ = pt;
    fontGiven_ = true;
    applyFont();
}
void Control::setFontBold(bool b) {
    bold_ = b;
    fontGiven_ = true;
    applyFont();
}
void Control::setFontName(const QString &n) {
    fontName_ = n;
    fontGiven_ = true;
    applyFont();
}

void Control::setFontFlags(int pt, bool bold, const QString &name) {
    fontSize_ = pt;
    bold_ = bold;
    fontName_ = name;
    fontGiven_ = true;
    applyFont();
}

void Control::applyFont() {
    if (!widget_) return;
    QFont f = widget_->font();
    if (!fontName_.isEmpty()) f.setFamily(fontName_);
    if (fontSize_ > 0) f.setPointSize(fontSize_);
    f.setBold(bold_);
    widget_->setFont(f);
}

// Colours are a control's own: Qt hands a widget's palette down to its
// children, so only controls without children take theirs through the
// palette; panels and group boxes paint their colour themselves (Panel).
// A caption drawn on what lies below it (labels, check and radio boxes)
// keeps its designed colour where that reads, else black or white. The box
// of a check or radio box keeps the system's look (a light box, a dark mark)
// whatever colour the control has around it.
void Control::applyColor() {
    if (!widget_) return;
    QPalette p = widget_->palette();
    const bool box = captionOnBackground();
    if (color_.isValid()) {
        p.setColor(QPalette::Window, color_);
        p.setColor(QPalette::Button, color_); // a button's background role
        if (!box) p.setColor(QPalette::Base, color_);
        widget_->setAutoFillBackground(true);
    }
    if (fontColor_.isValid()) {
        p.setColor(QPalette::WindowText, fontColor_);
        if (!box) {
            p.setColor(QPalette::Text, fontColor_);
            p.setColor(QPalette::ButtonText, fontColor_);
        }
    }
    if (captionOnBackground()) p.setColor(QPalette::WindowText, readableOn(shownBackground(), fontColor_));
    widget_->setPalette(p);
}

bool Control::captionOnBackground() const {
    return dynamic_cast<const CheckBox *>(this) || dynamic_cast<const RadioButton *>(this);
}

QColor Control::shownBackground() const {
    if (color_.isValid() && ownsBackground()) return color_;
    if (parent_) return parent_->shownBackground();
    return QApplication::palette().color(QPalette::Window);
}

bool Control::ownsBackground() const { return color_.isValid(); }

static double luminance(const QColor &c) {
    auto lin = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.red()) + 0.7152 * lin(c.green()) + 0.0722 * lin(c.blue());
}

double contrast(const QColor &a, const QColor &b) {
    double la = luminance(a), lb = luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

QColor readableOn(const QColor &background, const QColor &wanted) {
    QColor bg = background.isValid() ? background : QApplication::palette().color(QPalette::Window);
    QColor fg = wanted.isValid() ? wanted : QApplication::palette().color(QPalette::WindowText);
    if (contrast(fg, bg) >= kReadableContrast) return fg;
    return contrast(Qt::black, bg) >= contrast(Qt::white, bg) ? QColor(Qt::black) : QColor(Qt::white);
}

void Control::bringToFront() {
    if (form) form->restack(this, false);
    if (widget_) widget_->raise();
    focusAbove();
}
void Control::sendToBack() {
    if (form) form->restack(this, true);
    if (widget_) widget_->lower();
}

void Control::setFocus() {
    if (form) form->setActiveControlFromWindow(this);
    if (QWidget *w = widget()) w->setFocus(Qt::OtherFocusReason);
}

void Control::setFocusSelected() {
    setFocus();
    if (auto *e = dynamic_cast<Edit *>(this)) e->selectAll();
    else if (auto *c = dynamic_cast<ComboBox *>(this)) c->selectAll();
}

bool Control::focused() const { return form && form->activeControl() == this; }

void Control::repaint() {
    if (!widget_) return;
    widget_->update();
    // A scrolled view (a grid, a list, a tree) paints what it shows in its
    // viewport, which an update of the view's frame leaves as it was.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget_)) {
        area->viewport()->update();
        // The grid's fixed row is its header, painted by the owner too.
        if (auto *table = qobject_cast<QTableView *>(area)) table->horizontalHeader()->viewport()->update();
    }
}

void Control::click() {
    if (onClick) onClick();
}

void Control::dblClick() {
    if (onDblClick) onDblClick();
}

// ---------------------------------------------------------------------------
// Button

Button::Button(const QString &name) : Control(name) {}

QWidget *Button::makeWidget() {
    auto *b = new QPushButton;
    b->setAutoDefault(false);
    b->setFocusPolicy(focusOnClick_ ? Qt::StrongFocus : Qt::TabFocus);
    QObject::connect(b, &QPushButton::clicked, b, [this] { dispatch([this] { click(); }); });
    return b;
}

void Button::setFocusOnClick(bool b) {
    focusOnClick_ = b;
    if (widget_) widget_->setFocusPolicy(b ? Qt::StrongFocus : Qt::TabFocus);
}

void Button::fillWidget() {
    QString shown = caption_;
    shown.replace("&", "&&");
    static_cast<QPushButton *>(widget_)->setText(shown);
}

void Button::setCaption(const QString &s) {
    caption_ = s;
    if (widget_) fillWidget();
}

// ---------------------------------------------------------------------------
// Label

class ClickLabel : public QLabel {
public:
    explicit ClickLabel(Label *owner) : owner_(owner) {}

protected:
    void showEvent(QShowEvent *e) override {
        owner_->settle();
        QLabel::showEvent(e);
    }

private:
    Label *owner_;
};

Label::Label(const QString &name) : Control(name) {}

QWidget *Label::makeWidget() { return new ClickLabel(this); }

void Label::fillWidget() {
    static_cast<QLabel *>(widget_)->setText(caption_);
    fitToText();
}

void Label::setCaption(const QString &s) {
    caption_ = s;
    if (widget_) static_cast<QLabel *>(widget_)->setText(s);
    fitToText();
    tellValue();
}

void Label::setAutoSize(bool b) {
    autoSize = b;
    if (!b) {
        sizePending_ = false;
        takeMovedSize();
        Control::setBounds(left_, top_, designedWidth_, designedHeight_);
    } else fitToText();
}

void Label::setBounds(int l, int t, int w, int h) {
    moved_.pending = false;
    designedWidth_ = w;
    designedHeight_ = h;
    Control::setBounds(l, t, w, h);
    fitToText();
}

void Label::applyFont() {
    Control::applyFont();
    fitToText();
}

// The text's extent in the label's font: the width grows, never shrinks below
// the designed one, so that the whole caption shows.
void Label::fitToText() {
    if (!autoSize) return;
    if (widget_) fitFont_ = widget_->font();
    sizePending_ = true;
    if (widget_ && widget_->isVisible()) settleSize();
    // The form's scrolled extent follows the label's size (from the event loop).
    else if (!parent_ && form) form->contentsChanged();
}

// A label whose size is still to be measured (on a screen not shown) moves
// without measuring its text; its size follows when it is read or shown.
void Label::moveTo(int l, int t) {
    const QFont f = sizePending_ && autoSize ? (widget_ ? fitFont_ : shownFont()) : QFont();
    if (!sizePending_ || !autoSize || (moved_.pending && (moved_.text != caption_ || moved_.font != f))) {
        Control::moveTo(l, t);
        return;
    }
    moved_ = {caption_, f, true};
    left_ = l;
    top_ = t;
    if (widget_) widget_->setGeometry(l, t, std::max(0, width_), std::max(0, height_));
    if (!parent_ && form) form->contentsChanged();
    fitToText();
}

void Label::takeMovedSize() {
    if (!moved_.pending) return;
    moved_.pending = false;
    if (moved_.text.isEmpty()) return;
    const QSize extent = textExtent(moved_.text, moved_.font);
    designedWidth_ = std::max(designedWidth_, extent.width() + 2);
    designedHeight_ = std::max(designedHeight_, extent.height());
}

void Label::settleSize() {
    sizePending_ = false;
    takeMovedSize();
    int w = designedWidth_, h = designedHeight_;
    if (!caption_.isEmpty()) {
        const QSize extent = textExtent(caption_, widget_ ? fitFont_ : shownFont());
        w = std::max(w, extent.width() + 2);
        h = std::max(h, extent.height());
    }
    if (w != width_ || h != height_) Control::setBounds(left_, top_, w, h);
}

QSize Label::textExtent(const QString &text, const QFont &f) {
    if (!measured_.known || measured_.text != text || measured_.font != f) {
        const QFontMetrics fm(f);
        measured_ = {text, f, QSize(fm.horizontalAdvance(text), fm.height()), true};
    }
    return measured_.size;
}

bool Label::ownsBackground() const { return !transparent && color_.isValid(); }

void Label::applyColor() {
    if (!widget_) return;
    QPalette p = widget_->palette();
    if (color_.isValid() && !transparent) {
        p.setColor(QPalette::Window, color_);
        widget_->setAutoFillBackground(true);
    }
    p.setColor(QPalette::WindowText, readableOn(shownBackground(), fontColor_));
    widget_->setPalette(p);
}

// ---------------------------------------------------------------------------
// Edit

// What the user typed or pasted into a line edit keeps no control character.
static void dropControls(QLineEdit *e) {
    const QString clean = txt::typedText(e->text());
    if (clean == e->text()) return;
    const int cursor = e->cursorPosition() - int(e->text().left(e->cursorPosition()).size() -
                                                 txt::typedText(e->text().left(e->cursorPosition())).size());
    QSignalBlocker b(e);
    e->setText(clean);
    e->setCursorPosition(cursor);
}

Edit::Edit(const QString &name) : Control(name) {}

QWidget *Edit::makeWidget() {
    auto *e = new QLineEdit;
    QObject::connect(e, &QLineEdit::textEdited, e, [this, e] {
        dropControls(e);
        if (refused(e, kept_)) return;
        tellValue();
        kept_ = e->text();
        userChanged();
    });
    e->setReadOnly(readOnly_);
    e->setMaxLength(maxLength_);
    if (aligned_) align(e);
    return e;
}

// The font is given first (see build()): the text is laid out once.
void Edit::fillWidget() {
    auto *e = static_cast<QLineEdit *>(widget_);
    QSignalBlocker b(e);
    e->setText(std::exchange(text_, QString()));
    kept_ = e->text();
}

// Whether `refuses` refuses the text the user's edit left in `e`: then
// `before` is put back, and the refusal is told with a beep.
static bool refusedEdit(const std::function<QString(const QString &)> &refuses, QLineEdit *e,
                        const QString &before) {
    if (!refuses) return false;
    const QString why = refuses(e->text());
    if (why.isEmpty()) return false;
    {
        QSignalBlocker b(e);
        e->setText(before);
    }
    svc().beep();
    svc().showMessage(why);
    return true;
}

bool Edit::refused(QLineEdit *e, const QString &before) {
    if (!refusedEdit(refuses, e, before)) return false;
    tellValue();
    return true;
}

QString Edit::text() const { return widget_ ? static_cast<QLineEdit *>(widget_)->text() : text_; }

void Edit::setText(const QString &s) {
    if (!widget_) {
        // The field keeps what its length limit lets in, as the widget does.
        text_ = s.isEmpty() ? s : s.left(maxLength_);
        tellValue();
        return;
    }
    auto *e = static_cast<QLineEdit *>(widget_);
    {
        QSignalBlocker b(e);
        e->setText(s);
    }
    kept_ = e->text();
    tellValue();
}

void Edit::setRightAligned(bool b) {
    rightAligned_ = b;
    aligned_ = true;
    if (widget_) align(static_cast<QLineEdit *>(widget_));
}

void Edit::align(QLineEdit *e) const {
    e->setAlignment(rightAligned_ ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
}

bool Edit::readOnly() const { return readOnly_; }
void Edit::setReadOnly(bool b) {
    readOnly_ = b;
    if (widget_) static_cast<QLineEdit *>(widget_)->setReadOnly(b);
}
int Edit::maxLength() const { return maxLength_ >= 32767 ? 0 : maxLength_; }
// A shorter limit cuts the text, as the widget does.
void Edit::setMaxLength(int n) {
    maxLength_ = n > 0 ? n : 32767;
    if (!widget_) {
        if (text_.size() > maxLength_) text_.truncate(maxLength_);
    } else static_cast<QLineEdit *>(widget_)->setMaxLength(maxLength_);
    tellValue();
}
void Edit::selectAll() { static_cast<QLineEdit *>(widget())->selectAll(); }
QString Edit::keyedText() const {
    if (!widget_) return text_;
    const auto *e = static_cast<const QLineEdit *>(widget_);
    if (!e->hasSelectedText()) return e->text();
    return QString(e->text()).remove(e->selectionStart(), e->selectedText().size());
}

int Edit::selStart() const { return static_cast<QLineEdit *>(widget())->cursorPosition(); }
void Edit::setSelStart(int n) { static_cast<QLineEdit *>(widget())->setCursorPosition(n); }

void Edit::userChanged() {
    if (onChange) dispatch(onChange);
}

void Edit::typeChar(QChar c) {
    if (onKeyPress) onKeyPress(c);
    if (c.isNull()) return;
    auto *e = static_cast<QLineEdit *>(widget());
    if (c == '\r' || c == '\x1b' || c == '\t') return;
    if (readOnly()) return;
    // The digits-only style takes typed digits only (ASCII '0'-'9'); the
    // decimal style one point besides.
    const bool point = decimal_ && c == '.' && !keyedText().contains(u'.');
    if (numbersOnly_ && c != '\b' && !(c >= '0' && c <= '9') && !point) return;
    QString before = e->text();
    {
        QSignalBlocker b(e);
        if (c == '\b') e->backspace();
        else e->insert(QString(c));
    }
    if (e->text() != before && refused(e, before)) return;
    kept_ = e->text();
    tellValue();
    // A key that changed nothing (length limit, backspace at the start) raises no change.
    if (e->text() != before && onChange) onChange();
}

void Edit::typeText(const QString &s) {
    for (QChar c : s) typeChar(c);
}

void Edit::pressKey(int key, int shift) {
    if (onKeyDown) onKeyDown(key, shift);
}

// ---------------------------------------------------------------------------
// CheckBox

// Check boxes and radio buttons take a click anywhere in their bounds, not
// only on the mark and the caption.
class WholeCheckBox : public QCheckBox {
protected:
    bool hitButton(const QPoint &p) const override { return rect().contains(p); }
};
class WholeRadioButton : public QRadioButton {
protected:
    bool hitButton(const QPoint &p) const override { return rect().contains(p); }
};

CheckBox::CheckBox(const QString &name) : Control(name) {}

QWidget *CheckBox::makeWidget() {
    auto *b = new WholeCheckBox;
    QObject::connect(b, &QCheckBox::clicked, b, [this](bool on) {
        setState(on);
        if (onClick) dispatch(onClick);
    });
    return b;
}

// The caption and the state of a check box or radio button, running nothing.
static void fillMark(QWidget *w, const QString &caption, bool checked) {
    auto *b = static_cast<QAbstractButton *>(w);
    b->setText(caption);
    QSignalBlocker bl(b);
    b->setChecked(checked);
}

void CheckBox::fillWidget() { fillMark(widget_, caption_, checked_); }

void CheckBox::setState(bool on) {
    checked_ = on;
    tellValue();
}

void CheckBox::setChecked(bool on) {
    if (on == checked_) return;
    setState(on);
    if (widget_) {
        QSignalBlocker b(widget_);
        static_cast<QCheckBox *>(widget_)->setChecked(on);
    }
    if (onClick) onClick();
}

void CheckBox::click() { setChecked(!checked_); }

void CheckBox::setCaption(const QString &s) {
    caption_ = s;
    if (widget_) static_cast<QCheckBox *>(widget_)->setText(s);
}

// ---------------------------------------------------------------------------
// RadioButton

RadioButton::RadioButton(const QString &name) : Control(name) {}

QWidget *RadioButton::makeWidget() {
    auto *b = new WholeRadioButton;
    b->setAutoExclusive(false);
    QObject::connect(b, &QRadioButton::clicked, b, [this](bool) {
        {
            QSignalBlocker bl(widget_);
            static_cast<QRadioButton *>(widget_)->setChecked(true);
        }
        dispatch([this] { setChecked(true); });
    });
    return b;
}

void RadioButton::fillWidget() { fillMark(widget_, caption_, checked_); }

void RadioButton::setState(bool on) {
    checked_ = on;
    tellValue();
    if (!widget_) return;
    QSignalBlocker b(widget_);
    static_cast<QRadioButton *>(widget_)->setChecked(on);
}

void RadioButton::setChecked(bool on) {
    if (on == checked_) return;
    setState(on);
    if (!on) return;
    if (form) {
        for (Control *c : form->controls()) {
            auto *r = dynamic_cast<RadioButton *>(c);
            if (r && r != this && r->parent() == parent_ && r->group == group && r->checked_) r->setState(false);
        }
    }
    if (onClick) onClick();
}

void RadioButton::click() { setChecked(true); }

void RadioButton::setCaption(const QString &s) {
    caption_ = s;
    if (widget_) static_cast<QRadioButton *>(widget_)->setText(s);
}

// ---------------------------------------------------------------------------
// ComboBox

// A combo box offers no completion: it takes any text as typed. A combo box
// given a field without a completer builds one of its own (an item model and
// its filter), so the field carries this placeholder while it is given to the
// box and none afterwards; it has no model (a list model of its own would
// cost as much as the first field). The placeholder is never deleted: no
// field keeps it, and it must not outlive the application object as its child.
static QCompleter *placeholderCompleter() {
    static QCompleter *const c = new QCompleter(static_cast<QAbstractItemModel *>(nullptr));
    return c;
}

ComboBox::ComboBox(const QString &name) : Control(name) {}

QWidget *ComboBox::makeWidget() {
    auto *c = new QComboBox;
    // Editable through a field of our own; the list's popup is made when it
    // first opens.
    auto *edit = new QLineEdit(c);
    edit->setPalette(c->palette());
    edit->setCompleter(placeholderCompleter());
    c->setLineEdit(edit);
    edit->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (c->lineEdit()) {
        installBridge(this, c->lineEdit());
        QLineEdit *e = c->lineEdit();
        QObject::connect(e, &QLineEdit::textEdited, c, [this, e] {
            dropControls(e);
            const bool refused = refusedEdit(refuses, e, kept_);
            tellValue();
            if (refused) return;
            kept_ = e->text();
            userChanged();
        });
    }
    // An entry chosen with the keys in the list is the text an edit starts from.
    QObject::connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), c,
                     [this, c](int) { kept_ = c->currentText(); });
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [this](int i) { userPicked(i); });
    return c;
}

// The list, then the text, which is laid out once (the font is given first, see build()).
void ComboBox::fillWidget() {
    auto *c = static_cast<QComboBox *>(widget_);
    {
        QSignalBlocker b(c);
        c->addItems(items_);
    }
    showText(std::exchange(text_, QString()));
}

QString ComboBox::text() const { return widget_ ? static_cast<QComboBox *>(widget_)->currentText() : text_; }

void ComboBox::setText(const QString &s) {
    if (!widget_) text_ = s;
    else showText(s);
    tellValue();
}

void ComboBox::showText(const QString &s) {
    auto *c = static_cast<QComboBox *>(widget_);
    QSignalBlocker b(c);
    int i = items_.indexOf(s);
    if (i >= 0) c->setCurrentIndex(i);
    else c->setCurrentIndex(-1);
    c->setEditText(s);
    kept_ = c->currentText();
}

void ComboBox::setItems(const QStringList &items) {
    QString keep = text();
    items_ = items;
    if (!widget_) return;
    auto *c = static_cast<QComboBox *>(widget_);
    QSignalBlocker b(c);
    c->clear();
    c->addItems(items);
    setText(keep);
}

void ComboBox::addItem(const QString &s) {
    QString keep = text();
    items_ << s;
    if (!widget_) return;
    auto *c = static_cast<QComboBox *>(widget_);
    QSignalBlocker b(c);
    c->addItem(s);
    setText(keep);
}

void ComboBox::clearItems() { setItems({}); }

int ComboBox::itemIndex() const { return items_.indexOf(text()); }

void ComboBox::setItemIndex(int i) {
    if (i >= 0 && i < items_.size()) setText(items_[i]);
    else setText(QString());
}

void ComboBox::selectAll() {
    if (auto *c = static_cast<QComboBox *>(widget()); c && c->lineEdit()) c->lineEdit()->selectAll();
}

void ComboBox::userChanged() {
    if (onChange) dispatch(onChange);
}

void ComboBox::userPicked(int index) {
    dispatch([&] { pick(index); });
}

void ComboBox::pick(int index) {
    if (index < 0 || index >= items_.size()) return;
    setText(items_[index]);
    if (onChange) onChange();
    if (onSelect) onSelect();
    if (onClick) onClick();
}

void ComboBox::typeText(const QString &s) {
    for (QChar ch : s) {
        QChar c = ch;
        if (onKeyPress) onKeyPress(c);
        if (c.isNull() || c == '\r') continue;
        setText(c == '\b' ? text().chopped(text().isEmpty() ? 0 : 1) : text() + c);
        if (onChange) onChange();
    }
}

// ---------------------------------------------------------------------------
// Panel

// A panel paints its own colour and caption; its palette stays the default
// one, so the buttons and fields on it keep theirs.
class CaptionFrame : public QFrame {
public:
    QString caption;
    bool showCaption = true;
    QColor background, foreground;

protected:
    void paintEvent(QPaintEvent *e) override {
        if (background.isValid()) {
            QPainter p(this);
            p.fillRect(rect(), background);
        }
        if (frameStyle() == (QFrame::Panel | QFrame::Raised) && lineWidth() == 1) paintRaised();
        else QFrame::paintEvent(e);
        if (!showCaption || caption.isEmpty()) return;
        QPainter p(this);
        p.setPen(foreground);
        p.drawText(rect(), Qt::AlignCenter, caption);
    }

private:
    // The raised one-pixel frame the style draws, as one-pixel bands: light
    // along the top and the left, dark along the bottom and the right.
    void paintRaised() {
        const QRect r = frameRect();
        if (r.isEmpty()) return;
        QPainter p(this);
        const QColor light = palette().light().color(), dark = palette().dark().color();
        p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), light);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), light);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height() - 1), dark);
    }
};

class ColorGroupBox : public QGroupBox {
public:
    QColor background, foreground;

protected:
    void paintEvent(QPaintEvent *) override {
        QStylePainter p(this);
        if (background.isValid()) p.fillRect(rect(), background);
        QStyleOptionGroupBox o;
        initStyleOption(&o);
        o.textColor = foreground;
        o.palette.setColor(QPalette::WindowText, foreground);
        p.drawComplexControl(QStyle::CC_GroupBox, o);
    }
};

Panel::Panel(const QString &name, bool groupBox) : Control(name), groupBox_(groupBox) {}

QWidget *Panel::makeWidget() {
    if (groupBox_) return new ColorGroupBox;
    auto *f = new CaptionFrame;
    f->setFrameStyle(flat_ ? QFrame::NoFrame : QFrame::Panel | QFrame::Raised);
    return f;
}

void Panel::fillWidget() { setCaption(caption_); }

void Panel::setFlat(bool b) {
    flat_ = b;
    if (widget_ && !groupBox_) static_cast<QFrame *>(widget_)->setFrameStyle(b ? QFrame::NoFrame : QFrame::Panel | QFrame::Raised);
}

void Panel::setCaption(const QString &s) {
    caption_ = s;
    if (!widget_) return;
    if (groupBox_) static_cast<QGroupBox *>(widget_)->setTitle(s);
    else {
        auto *f = static_cast<CaptionFrame *>(widget_);
        f->caption = s;
        f->showCaption = showCaption;
        f->update();
    }
}

void Panel::applyColor() {
    if (!widget_) return;
    QColor fg = readableOn(shownBackground(), fontColor_);
    if (groupBox_) {
        auto *g = static_cast<ColorGroupBox *>(widget_);
        g->background = color_;
        g->foreground = fg;
    } else {
        auto *f = static_cast<CaptionFrame *>(widget_);
        f->background = color_;
        f->foreground = fg;
    }
    widget_->update();
    // What is drawn on the panel reads against its new colour.
    if (form)
        for (Control *c : form->controls())
            if (c->parent() == this && !c->ownsBackground()) c->refreshColor();
}

// ---------------------------------------------------------------------------
// TabControl

TabControl::TabControl(const QString &name) : Control(name) {}

QWidget *TabControl::makeWidget() {
    auto *t = new QTabBar;
    QObject::connect(t, &QTabBar::tabBarClicked, t, [this](int i) {
        if (i >= 0 && i != tabIndex()) dispatch([this, i] { userSelect(i); });
    });
    return t;
}

void TabControl::fillWidget() {
    showTabs(std::exchange(tabs_, QStringList()));
    setTabIndex(index_);
}

QStringList TabControl::tabs() const {
    if (!widget_) return tabs_;
    QStringList l;
    auto *t = static_cast<QTabBar *>(widget_);
    for (int i = 0; i < t->count(); ++i) l << t->tabText(i);
    return l;
}

// The index the tabs have: the first tab, until another is chosen.
void TabControl::setTabs(const QStringList &tabs) {
    if (!widget_) {
        tabs_ = tabs;
        index_ = tabs.isEmpty() ? -1 : 0;
        return;
    }
    showTabs(tabs);
}

void TabControl::showTabs(const QStringList &tabs) {
    auto *t = static_cast<QTabBar *>(widget_);
    QSignalBlocker b(t);
    while (t->count()) t->removeTab(0);
    for (const QString &s : tabs) t->addTab(s);
}

int TabControl::tabIndex() const { return widget_ ? static_cast<QTabBar *>(widget_)->currentIndex() : index_; }

// An index outside the tabs changes nothing.
void TabControl::setTabIndex(int i) {
    if (!widget_) {
        if (i >= 0 && i < tabs_.size()) index_ = i;
        return;
    }
    QSignalBlocker b(widget_);
    static_cast<QTabBar *>(widget_)->setCurrentIndex(i);
}

void TabControl::userSelect(int i) {
    setTabIndex(i);
    if (onChange) onChange();
}

// ---------------------------------------------------------------------------
// ListBox

ListBox::ListBox(const QString &name) : Control(name) {}

QWidget *ListBox::makeWidget() {
    auto *l = new QListWidget;
    installBridge(this, l->viewport());
    QObject::connect(l, &QListWidget::itemClicked, l, [this](QListWidgetItem *) {
        if (onClick) dispatch(onClick);
    });
    return l;
}

void ListBox::fillWidget() {
    auto *l = static_cast<QListWidget *>(widget_);
    QSignalBlocker b(l);
    l->addItems(std::exchange(items_, QStringList()));
    l->setCurrentRow(index_);
}

QStringList ListBox::items() const {
    if (!widget_) return items_;
    QStringList out;
    auto *l = static_cast<QListWidget *>(widget_);
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

void ListBox::setItems(const QStringList &items) {
    if (!widget_) {
        items_ = items;
        index_ = -1;
        return;
    }
    auto *l = static_cast<QListWidget *>(widget_);
    QSignalBlocker b(l);
    l->clear();
    l->addItems(items);
}

void ListBox::addItem(const QString &s) {
    if (!widget_) items_ << s;
    else static_cast<QListWidget *>(widget_)->addItem(s);
}
void ListBox::clearItems() { setItems({}); }
int ListBox::count() const { return widget_ ? static_cast<QListWidget *>(widget_)->count() : int(items_.size()); }
QString ListBox::item(int i) const {
    if (!widget_) return items_.value(i);
    auto *l = static_cast<QListWidget *>(widget_);
    return i >= 0 && i < l->count() ? l->item(i)->text() : QString();
}
int ListBox::itemIndex() const { return widget_ ? static_cast<QListWidget *>(widget_)->currentRow() : index_; }
void ListBox::setItemIndex(int i) {
    if (!widget_) {
        index_ = i >= 0 && i < items_.size() ? i : -1;
        return;
    }
    QSignalBlocker b(widget_);
    static_cast<QListWidget *>(widget_)->setCurrentRow(i);
}
void ListBox::userSelect(int i) {
    setItemIndex(i);
    if (onClick) onClick();
}

// ---------------------------------------------------------------------------
// Memo

Memo::Memo(const QString &name) : Control(name) {}

QWidget *Memo::makeWidget() {
    auto *e = new QPlainTextEdit;
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    return e;
}

void Memo::fillWidget() {
    auto *e = static_cast<QPlainTextEdit *>(widget_);
    QSignalBlocker b(e);
    e->setPlainText(std::exchange(text_, QString()));
}

QStringList Memo::lines() const {
    QString t = text();
    if (t.isEmpty()) return {};
    return t.split('\n');
}
void Memo::setLines(const QStringList &l) { setText(l.join('\n')); }
void Memo::addLine(const QString &s) { static_cast<QPlainTextEdit *>(widget())->appendPlainText(s); }
void Memo::clear() { setText(QString()); }
QString Memo::text() const { return static_cast<QPlainTextEdit *>(widget())->toPlainText(); }
void Memo::setText(const QString &s) {
    if (!widget_) {
        text_ = s;
        return;
    }
    QSignalBlocker b(widget_);
    static_cast<QPlainTextEdit *>(widget_)->setPlainText(s);
}

// ---------------------------------------------------------------------------
// ProgressBar

ProgressBar::ProgressBar(const QString &name) : Control(name) {}
QWidget *ProgressBar::makeWidget() { return new QProgressBar; }
void ProgressBar::fillWidget() {
    static_cast<QProgressBar *>(widget_)->setMaximum(max_);
    static_cast<QProgressBar *>(widget_)->setValue(pos_);
}
void ProgressBar::setMax(int m) {
    max_ = m;
    if (widget_) static_cast<QProgressBar *>(widget_)->setMaximum(m);
}
void ProgressBar::setPosition(int p) {
    pos_ = p;
    if (!widget_) return;
    static_cast<QProgressBar *>(widget_)->setValue(p);
    widget_->repaint();
}

// ---------------------------------------------------------------------------
// Image

Image::Image(const QString &name) : Control(name) {}
QWidget *Image::makeWidget() { return new QLabel; }
void Image::setPicture(const QImage &img) {
    image_ = img;
    update();
}
void Image::clearPicture(const QColor &c) {
    if (image_.size() != QSize(std::max(1, width_), std::max(1, height_)))
        image_ = QImage(std::max(1, width_), std::max(1, height_), QImage::Format_RGB32);
    image_.fill(c);
    update();
}
void Image::update() {
    if (!widget_) return;
    static_cast<QLabel *>(widget_)->setPixmap(QPixmap::fromImage(image_));
    static_cast<QLabel *>(widget_)->setScaledContents(stretch);
}

// ---------------------------------------------------------------------------
// PopupMenu and MenuItem

PopupMenu::PopupMenu(const QString &name) : Control(name) { visible_ = false; }
PopupMenu::~PopupMenu() = default;

void PopupMenu::addItem(MenuItem *item) {
    item->menu = this;
    items_.push_back(item);
}

void PopupMenu::popup(int x, int y) {
    if (onPopup) onPopup();
    MenuItem *chosen = svc().popup(*this, x, y);
    if (!chosen) return;
    // Queued: runs from the event loop after the caller returns, unless the
    // window that holds the menu is gone by then.
    QObject *context = chosen->form ? static_cast<QObject *>(chosen->form->window()) : qApp;
    QTimer::singleShot(0, context, [chosen] { dispatch([chosen] { chosen->click(); }); });
}

MenuItem::MenuItem(const QString &name) : Control(name) {}
void MenuItem::setCaption(const QString &s) { caption_ = s; }

// ---------------------------------------------------------------------------
// FileDialog

FileDialog::FileDialog(const QString &name, bool save) : Control(name), save_(save) { visible_ = false; }

QString FileDialog::kind() const {
    // "kas|*.kas" -> "kas"
    const QStringList parts = filter.split('|');
    QString pattern = parts.size() > 1 ? parts[1] : parts.value(0);
    pattern = pattern.section(';', 0, 0).trimmed();
    int dot = pattern.lastIndexOf('.');
    QString ext = dot >= 0 ? pattern.mid(dot + 1) : QString();
    return ext == "*" ? QString() : ext.toLower();
}

bool FileDialog::execute() {
    const QString k = kind();
    startFolder = !initialDir.isEmpty() ? initialDir : sys::rememberedFolder(k);
    bool ok = save_ ? svc().saveFile(*this) : svc().openFile(*this);
    if (ok && initialDir.isEmpty() && !fileName.isEmpty()) {
        QFileInfo fi(fileName);
        if (fi.isAbsolute()) sys::rememberFolder(k, fi.absolutePath());
    }
    return ok;
}

// ---------------------------------------------------------------------------
// TreeView

// The view lays its rows out again once, from the event loop or when it is
// next asked where a row lies, instead of measuring the changed row at once:
// renaming every node measured each row twice.
// The keyboard of a tree: the arrow keys move the selection as a click on
// the node they reach does, Enter acts as a double-click.
class TreeWidget : public QTreeWidget {
public:
    explicit TreeWidget(TreeView *owner) : owner_(owner) {}
    using QTreeWidget::scheduleDelayedItemsLayout;

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && owner_->onDblClick) {
            if (!e->isAutoRepeat()) dispatch(owner_->onDblClick);
            return;
        }
        QTreeWidgetItem *before = currentItem();
        QTreeWidget::keyPressEvent(e);
        QTreeWidgetItem *now = currentItem();
        if (now && now != before) {
            owner_->nodeFromItem(now);
            if (owner_->onClick) dispatch(owner_->onClick);
        }
    }

private:
    TreeView *owner_;
};

QString TreeNode::text() const { return item_->text(0); }
void TreeNode::setText(const QString &s) {
    if (item_->text(0) == s) return;
    if (tree_->built()) static_cast<TreeWidget *>(tree_->widgetAsIs())->scheduleDelayedItemsLayout();
    item_->setText(0, s);
}
int TreeNode::level() const {
    int l = 0;
    for (TreeNode *p = parent_; p; p = p->parent_) ++l;
    return l;
}
int TreeNode::absoluteIndex() const {
    auto all = tree_->allNodes();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == this) return int(i);
    return -1;
}
int TreeNode::index() const {
    const auto &sib = parent_ ? parent_->children_ : tree_->tops_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i] == this) return int(i);
    return -1;
}
bool TreeNode::expanded() const { return tree_->built() ? item_->isExpanded() : expanded_; }
void TreeNode::expand(bool recursive) {
    if (tree_->built()) item_->setExpanded(true);
    else expanded_ = true;
    if (recursive)
        for (TreeNode *c : children_) c->expand(true);
}
void TreeNode::setSelected() { tree_->setSelected(this); }

TreeView::TreeView(const QString &name) : Control(name) {}

QWidget *TreeView::makeWidget() {
    auto *t = new TreeWidget(this);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    // Clicks (also on empty space) come from the viewport's mouse (see EventBridge).
    installBridge(this, t->viewport());
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [this](QTreeWidgetItem *it, QTreeWidgetItem *) {
        if (it) nodeFromItem(it);
    });
    return t;
}

// The nodes made before the widget, expanded as they were asked to be.
void TreeView::fillWidget() {
    auto *t = static_cast<QTreeWidget *>(widget_);
    QSignalBlocker b(t);
    for (TreeNode *n : tops_) t->addTopLevelItem(n->item_);
    bool any = false;
    for (auto &n : owned_) any = any || n->expanded_;
    if (any) {
        // Expanded all at once (each node expanded alone lays the rows out
        // again), then the nodes added after the expansion collapsed.
        t->expandAll();
        for (auto &n : owned_)
            if (!n->expanded_) n->item_->setExpanded(false);
    }
    if (selected_) t->setCurrentItem(selected_->item_);
}

TreeView::~TreeView() {
    if (!widget_)
        for (TreeNode *n : tops_) delete n->item_;
}

void TreeView::nodeFromItem(QTreeWidgetItem *it) {
    selected_ = nullptr;
    for (auto &n : owned_)
        if (n->item_ == it) selected_ = n.get();
}

void TreeView::clear() {
    if (widget_) static_cast<QTreeWidget *>(widget_)->clear();
    else
        for (TreeNode *n : tops_) delete n->item_;
    tops_.clear();
    owned_.clear();
    selected_ = nullptr;
}

// A node added after expanding the tree starts collapsed.
TreeNode *TreeView::addTop(const QString &text) {
    auto n = std::make_unique<TreeNode>();
    n->tree_ = this;
    n->item_ = new QTreeWidgetItem(QStringList{text});
    if (widget_) static_cast<QTreeWidget *>(widget_)->addTopLevelItem(n->item_);
    tops_.push_back(n.get());
    owned_.push_back(std::move(n));
    return tops_.back();
}

TreeNode *TreeView::addChild(TreeNode *parent, const QString &text) {
    if (!parent) return addTop(text);
    auto n = std::make_unique<TreeNode>();
    n->tree_ = this;
    n->parent_ = parent;
    n->item_ = new QTreeWidgetItem(QStringList{text});
    parent->item_->addChild(n->item_);
    parent->children_.push_back(n.get());
    owned_.push_back(std::move(n));
    return parent->children_.back();
}

void TreeView::fullExpand() {
    if (widget_) static_cast<QTreeWidget *>(widget_)->expandAll();
    else
        for (auto &n : owned_) n->expanded_ = true;
}

void TreeView::collect(TreeNode *n, std::vector<TreeNode *> &out) const {
    out.push_back(n);
    for (TreeNode *c : n->children_) collect(c, out);
}

std::vector<TreeNode *> TreeView::allNodes() const {
    std::vector<TreeNode *> out;
    for (TreeNode *t : tops_) collect(t, out);
    return out;
}

int TreeView::count() const { return int(owned_.size()); }

TreeNode *TreeView::node(int i) const {
    auto all = allNodes();
    return i >= 0 && i < int(all.size()) ? all[i] : nullptr;
}

void TreeView::setSelected(TreeNode *n) {
    selected_ = n;
    if (!widget_) return;
    auto *t = static_cast<QTreeWidget *>(widget_);
    QSignalBlocker b(t);
    t->setCurrentItem(n ? n->item_ : nullptr);
}

TreeNode *TreeView::nodeAt(int x, int y) const {
    auto *t = static_cast<QTreeWidget *>(widget());
    QTreeWidgetItem *it = t->itemAt(x, y);
    for (auto &n : owned_)
        if (n->item_ == it) return n.get();
    return nullptr;
}

void TreeView::userClick(TreeNode *n, MouseButton b) {
    widget();
    if (b == MouseButton::Left) setSelected(n);
    QPoint p;
    if (n) p = static_cast<QTreeWidget *>(widget_)->visualItemRect(n->item_).center();
    if (onMouseDown) onMouseDown(b, 0, p.x(), p.y());
    if (b == MouseButton::Left && onClick) onClick();
    if (onMouseUp) onMouseUp(b, 0, p.x(), p.y());
}

} // namespace ui
