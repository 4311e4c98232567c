#pragma once
// The controls of the windows. Each wraps one Qt widget and gives it the
// behaviour the program relies on:
//  - click() from code runs the handler even when the button is disabled or hidden;
//  - giving a check box a new state by code runs its click, the same state runs nothing;
//  - checking a radio button by code runs its click and unchecks its partners
//    (same parent, same group) without running theirs;
//  - setting a text by code runs no handler; user typing, key presses, clicks,
//    double-clicks, focus enter and exit raise the events.
// Handlers are plain std::function members (onClick ...); the window classes
// bind them to their member functions.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QWidget;
class QTreeWidgetItem;

namespace ui {

class Form;

enum class MouseButton { Left, Right, Middle };
enum ShiftFlag : int { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };

// Key codes for key-down handlers (Windows virtual-key values, which the
// handlers compare against).
enum Key : int {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_DELETE = 46,
    VK_F1 = 112,
    VK_F2 = 113,
    VK_F3 = 114,
    VK_F4 = 115,
    VK_F5 = 116,
};

// Contrast ratio of two colours (1 to 21, as for the legibility of text).
double contrast(const QColor &a, const QColor &b);
constexpr double kReadableContrast = 3.0;
// `wanted` (the designed text colour; invalid: the default) when it reads on
// `background`, else black or white, whichever reads better.
QColor readableOn(const QColor &background, const QColor &wanted);

using Handler = std::function<void()>;
using KeyPressHandler = std::function<void(QChar &key)>;
using KeyDownHandler = std::function<void(int &key, int shift)>;
using MouseHandler = std::function<void(MouseButton button, int shift, int x, int y)>;
using MouseMoveHandler = std::function<void(int shift, int x, int y)>;

class Control {
public:
    explicit Control(const QString &name);
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    const QString &name() const { return name_; }
    // A control keeps its values itself; its widget is made from them, with
    // the rest of the screen it sits on, when that screen or its window is
    // first shown or code first asks for the widget (see Form::build()).
    QWidget *widget() const;
    // The widget as it stands (nullptr before it is made), for placing it.
    QWidget *widgetAsIs() const { return widget_; }
    bool built() const { return widget_ != nullptr; }
    // False for the controls that never have a widget (menus, file dialogs).
    virtual bool windowed() const { return true; }
    // The controls placed on this one, in their stacking order.
    const std::vector<Control *> &children() const { return children_; }
    // The font the control's text is drawn in: its widget's, or the one its
    // widget will have.
    QFont shownFont() const;

    Control *parent() const { return parent_; }
    void setParent(Control *p); // nullptr: the form's client area
    void setParentWidget(QWidget *w);

    int left() const { return left_; }
    int top() const { return top_; }
    int width() const {
        settle();
        return width_;
    }
    int height() const {
        settle();
        return height_;
    }
    void setLeft(int v) { moveTo(v, top_); }
    void setTop(int v) { moveTo(left_, v); }
    void setWidth(int v) { setBounds(left_, top_, v, height()); }
    void setHeight(int v) { setBounds(left_, top_, width(), v); }
    virtual void setBounds(int l, int t, int w, int h);

    bool visible() const { return visible_; }
    virtual void setVisible(bool v);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    // True when the control and all its parents are visible (Showing).
    bool showing() const;
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool v);

    int tag = 0;
    // A screen laid over the whole window ("screen" in the design): the
    // window scrolled while it was shown goes back to where it stood when it
    // opened, as it closes.
    bool coversWindow = false;

    virtual QString caption() const { return caption_; }
    virtual void setCaption(const QString &s);
    // Text is the caption for captioned controls; edits override.
    virtual QString text() const { return caption(); }
    virtual void setText(const QString &s) { setCaption(s); }

    QColor color() const { return color_; }
    void setColor(const QColor &c);
    QColor fontColor() const { return fontColor_; }
    void setFontColor(const QColor &c);
    int fontSize() const { return fontSize_; }
    void setFontSize(int pt);
    bool fontBold() const { return bold_; }
    void setFontBold(bool b);
    QString fontName() const { return fontName_; }
    void setFontName(const QString &n);

    // The colour this control's caption is drawn on: its own where it paints
    // one, else what lies below it.
    QColor shownBackground() const;
    virtual bool ownsBackground() const;
    void refreshColor() { applyColor(); }

    void bringToFront();
    void sendToBack();
    void setFocus();
    // The focus, with the field's text selected, so that the first key typed
    // takes its place: how a field reached by the keyboard (Tab, the Enter
    // of the field before it) is entered. A control without a text is
    // focused only.
    void setFocusSelected();
    bool focused() const;
    void repaint();
    void invalidate() { repaint(); }

    Handler onClick, onDblClick, onEnter, onExit;
    // The focus came by Tab or Shift+Tab (after onEnter).
    Handler onTabIn;
    KeyPressHandler onKeyPress;
    KeyDownHandler onKeyDown, onKeyUp;
    MouseHandler onMouseDown, onMouseUp;
    MouseMoveHandler onMouseMove;

    // Runs the click handler (if any) now, whatever the enabled state.
    virtual void click();
    void dblClick();

    // The form this control sits on (set by the form).
    Form *form = nullptr;

    // Designed font values given together: the widget's font is set once.
    void setFontFlags(int pt, bool bold, const QString &name);

    // A field for numbers, dates and codes takes direct input only: the
    // desktop's input method (the Japanese conversion) stays out of it, so
    // that digits typed with the conversion on arrive as digits. Text
    // fields keep the input method, which the user switches on.
    void setDirectInput(bool b);
    bool directInput() const { return directInput_; }

    // Raised with every new value of the control (its text; the state of a
    // check box or radio button), given by code or typed by the user, before
    // any handler of the control runs: the window that keeps the value
    // elsewhere takes it from here.
    Handler onValue;

private:
    friend class Form;
    // Makes the widget under `parent` and gives it every value (Form::build()).
    void build(QWidget *parent);
    void focusAbove();
    std::vector<Control *> children_;

protected:
    virtual void applyFont();
    virtual void applyColor();
    // The value as it now stands, to onValue.
    void tellValue() {
        if (onValue) onValue();
    }
    void applyDirectInput();
    bool directInput_ = false;
    bool captionOnBackground() const;
    // A size that is measured only when it is needed (a label's text extent):
    // read through width() and height(), or when the widget is shown.
    void settle() const {
        if (sizePending_) const_cast<Control *>(this)->settleSize();
    }
    virtual void settleSize() { sizePending_ = false; }
    bool sizePending_ = false;
    // A move keeps the size the control has.
    virtual void moveTo(int l, int t) { setBounds(l, t, width(), height()); }
    // The control's own widget, new, and the values only its kind has given
    // to it (text, items, state), for build().
    virtual QWidget *makeWidget() { return nullptr; }
    virtual void fillWidget() {}
    bool fontGiven_ = false;
    QString name_;
    QWidget *widget_ = nullptr;
    Control *parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true;
    QString caption_;
    QColor color_, fontColor_;
    int fontSize_ = 9;
    bool bold_ = false;
    QString fontName_;
};

class Button : public Control {
public:
    explicit Button(const QString &name);
    void setCaption(const QString &s) override;
    // Whether a click with the mouse gives the button the focus (the
    // default); without it the focus stays where it was, and only Tab
    // reaches the button (the keys of a pad, typed with the mouse, leave
    // the keyboard where it was).
    void setFocusOnClick(bool b);

protected:
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    bool focusOnClick_ = true;
};

class Label : public Control {
public:
    explicit Label(const QString &name);
    void setCaption(const QString &s) override;
    bool transparent = true;
    bool ownsBackground() const override;
    // Sized to its text (the default): the label grows to show its whole
    // caption in the font it has, never below its designed size. A fixed
    // label ("fixed" in the design) keeps its size.
    bool autoSize = true;
    void setAutoSize(bool b);
    void setBounds(int l, int t, int w, int h) override;

protected:
    void applyColor() override;
    void applyFont() override;
    void settleSize() override;
    void moveTo(int l, int t) override;
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    friend class ClickLabel;
    // Asks for the size to follow the text: measured at once on a shown
    // label, else when the size is read or the label is shown (text layout
    // of the many labels on hidden screens costs more than all else at
    // start-up). The measure uses the font the label shows in.
    void fitToText();
    QFont fitFont_; // the widget's font when the text was given
    int designedWidth_ = 0, designedHeight_ = 0;
    // The caption's extent in a font, measured again only for another
    // caption or font: a label is moved and sized many times by the
    // layout, and each move asks for its size.
    struct Extent {
        QString text;
        QFont font;
        QSize size;
        bool known = false;
    };
    Extent measured_;
    QSize textExtent(const QString &text, const QFont &f);
    // A label moved before its size is measured takes that size as its
    // designed one when it is measured, as a measured label does when moved:
    // the caption and font it was moved with.
    struct Moved {
        QString text;
        QFont font;
        bool pending = false;
    };
    Moved moved_;
    void takeMovedSize();
};

class Edit : public Control {
public:
    explicit Edit(const QString &name);
    QString text() const override;
    void setText(const QString &s) override;
    QString caption() const override { return text(); }
    void setCaption(const QString &s) override { setText(s); }
    // Style: right-aligned, digits only (filters typed characters only).
    void setRightAligned(bool b);
    bool rightAligned() const { return rightAligned_; }
    // A digits-only field takes direct input (see setDirectInput()).
    void setNumbersOnly(bool b) {
        numbersOnly_ = b;
        if (b) setDirectInput(true);
    }
    bool numbersOnly() const { return numbersOnly_; }
    // A digits-only field for a decimal: it also takes one typed decimal
    // point, where the text a key meets (see keyedText()) has none yet.
    void setDecimal(bool b) {
        decimal_ = b;
        if (b) setNumbersOnly(true);
    }
    bool decimal() const { return decimal_; }
    // The text a typed key meets: the field's text without its selected
    // part, which the key replaces.
    QString keyedText() const;
    bool readOnly() const;
    void setReadOnly(bool b);
    int maxLength() const;
    void setMaxLength(int n);
    void selectAll();
    int selStart() const;
    void setSelStart(int n);
    Handler onChange;
    // A field that refuses some texts as the user types or pastes them:
    // `refuses` returns the message for a text the field may not take (empty:
    // it takes it). A refused edit is undone, the field keeps the text it
    // had, the message is shown with a beep and no change is raised. Texts
    // given by the program are not asked about.
    std::function<QString(const QString &)> refuses;
    // Simulates the user typing one character: key press (which may swallow
    // or replace it), the digits-only filter, insertion, refusal, change.
    void typeChar(QChar c);
    // Simulates the user typing a string, character by character.
    void typeText(const QString &s);
    // Simulates a key that is no character (VK_DELETE ...): key down only.
    void pressKey(int key, int shift = 0);
    void userChanged(); // raised by the widget when the user edits
protected:
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    void align(QLineEdit *e) const;
    // Whether the user's edit that left `e` holding its text is refused:
    // then `before` is put back and the refusal told.
    bool refused(QLineEdit *e, const QString &before);
    QString kept_; // the text before the user's edit (see refuses)
    bool rightAligned_ = false, aligned_ = false, numbersOnly_ = false, decimal_ = false, readOnly_ = false;
    int maxLength_ = 32767;
    QString text_; // before the widget is made
};

class CheckBox : public Control {
public:
    explicit CheckBox(const QString &name);
    bool checked() const { return checked_; }
    // A new state runs the click handler; the same state runs nothing.
    void setChecked(bool b);
    void setCaption(const QString &s) override;
    void click() override; // as the user: toggles

protected:
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    void setState(bool b);
    bool checked_ = false;
};

class RadioButton : public Control {
public:
    explicit RadioButton(const QString &name);
    bool checked() const { return checked_; }
    // Checking runs its click and unchecks the partners without running theirs.
    void setChecked(bool b);
    void setCaption(const QString &s) override;
    void click() override; // as the user: checks
    int group = 0;

protected:
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    friend class Control;
    void setState(bool b);
    bool checked_ = false;
};

class ComboBox : public Control {
public:
    explicit ComboBox(const QString &name);
    QString text() const override;
    void setText(const QString &s) override;
    QString caption() const override { return text(); }
    void setCaption(const QString &s) override { setText(s); }
    QStringList items() const { return items_; }
    void setItems(const QStringList &items);
    void addItem(const QString &s);
    void clearItems();
    int itemIndex() const;
    void setItemIndex(int i);  // sets the text to that item; runs nothing
    bool dropDownList = false; // a closed list: text only from the items
    Handler onChange, onSelect;
    // Texts the box refuses as the user types or pastes them, as Edit::refuses.
    std::function<QString(const QString &)> refuses;
    // Selects the whole text of the field (a closed list has none).
    void selectAll();
    // Simulates the user picking an entry: text, change, click/select.
    void pick(int index);
    void typeText(const QString &s);
    void userChanged();
    void userPicked(int index);

protected:
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    void showText(const QString &s);
    QStringList items_;
    QString text_; // before the widget is made
    QString kept_; // the text before the user's edit (see refuses)
};

class Panel : public Control {
public:
    explicit Panel(const QString &name, bool groupBox = false);
    void setCaption(const QString &s) override;
    bool showCaption = true;
    // Drawn without its raised frame ("flat" in the design).
    void setFlat(bool b);

protected:
    void applyColor() override;
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    bool groupBox_, flat_ = false;
};

class TabControl : public Control {
public:
    explicit TabControl(const QString &name);
    QStringList tabs() const;
    void setTabs(const QStringList &tabs);
    int tabIndex() const;
    void setTabIndex(int i); // runs nothing
    Handler onChange;
    void userSelect(int i); // as the user: index, change

protected:
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    void showTabs(const QStringList &tabs);
    QStringList tabs_; // before the widget is made
    int index_ = -1;
};

class ListBox : public Control {
public:
    explicit ListBox(const QString &name);
    QStringList items() const;
    void setItems(const QStringList &items);
    void addItem(const QString &s);
    void clearItems();
    int count() const;
    QString item(int i) const;
    int itemIndex() const;
    void setItemIndex(int i);
    void userSelect(int i); // as the user: index, click

protected:
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    QStringList items_; // before the widget is made
    int index_ = -1;
};

class Memo : public Control {
public:
    explicit Memo(const QString &name);
    QStringList lines() const;
    void setLines(const QStringList &l);
    void addLine(const QString &s);
    void clear();
    QString text() const override;
    void setText(const QString &s) override;

protected:
    // A memo reads back through its widget, so that it reads as the widget
    // holds the text: reading makes the widget.
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    QString text_; // before the widget is made
};

class ProgressBar : public Control {
public:
    explicit ProgressBar(const QString &name);
    int max() const { return max_; }
    void setMax(int m);
    int position() const { return pos_; }
    void setPosition(int p);

protected:
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    int max_ = 100, pos_ = 0;
};

// An image with a canvas to draw on; shown on screen, copyable as a bitmap.
class Image : public Control {
public:
    explicit Image(const QString &name);
    QImage &picture() { return image_; }
    const QImage &picture() const { return image_; }
    void setPicture(const QImage &img);
    void clearPicture(const QColor &c = Qt::white);
    void update(); // shows the drawn picture
    bool stretch = false;

protected:
    QWidget *makeWidget() override;
    void fillWidget() override { update(); }

private:
    QImage image_;
};

class MenuItem;
class PopupMenu : public Control {
public:
    explicit PopupMenu(const QString &name);
    ~PopupMenu() override;
    void addItem(MenuItem *item);
    const std::vector<MenuItem *> &items() const { return items_; }
    // Shows the menu at a screen point and returns before the chosen item's
    // command runs; the command runs afterwards from the event loop.
    void popup(int x, int y);
    Handler onPopup;
    bool windowed() const override { return false; }

private:
    std::vector<MenuItem *> items_;
};

class MenuItem : public Control {
public:
    explicit MenuItem(const QString &name);
    void setCaption(const QString &s) override;
    bool isSeparator() const { return caption_ == "-"; }
    PopupMenu *menu = nullptr;
    bool checked = false;
    bool windowed() const override { return false; }
};

// Open and save dialogs: filter, file name, tag; execute() asks the services.
// Without an initial folder a dialog starts in the folder last used for its
// kind of file (the extension of its first filter), remembered between
// starts, and in the user's documents folder the first time.
class FileDialog : public Control {
public:
    FileDialog(const QString &name, bool save);
    bool windowed() const override { return false; }
    bool save() const { return save_; }
    QString filter, defaultExt, initialDir, title, fileName;
    int filterIndex = 1;
    bool overwritePrompt = false;
    bool execute();
    // The kind of file: "kas", "kxt" ... ("" without a filter).
    QString kind() const;
    // The folder the dialog opens in; set by execute() before it asks.
    QString startFolder;

private:
    bool save_;
};

// Tree view: nodes in depth-first order, selection, events.
class TreeView;
class TreeNode {
public:
    QString text() const;
    void setText(const QString &s);
    TreeNode *parent() const { return parent_; }
    int level() const;
    int absoluteIndex() const;
    const std::vector<TreeNode *> &children() const { return children_; }
    int index() const; // among its siblings
    bool expanded() const;
    void expand(bool recursive = false);
    void setSelected();
    QTreeWidgetItem *item() const { return item_; }

private:
    friend class TreeView;
    TreeView *tree_ = nullptr;
    TreeNode *parent_ = nullptr;
    bool expanded_ = false; // before the tree's widget is made
    std::vector<TreeNode *> children_;
    QTreeWidgetItem *item_ = nullptr;
};

class TreeView : public Control {
public:
    explicit TreeView(const QString &name);
    ~TreeView() override;
    void clear();
    TreeNode *addTop(const QString &text);                     // a top node at the end
    TreeNode *addChild(TreeNode *parent, const QString &text); // last child
    void fullExpand();
    int count() const;
    TreeNode *node(int absoluteIndex) const; // depth-first; nullptr outside
    TreeNode *selected() const { return selected_; }
    void setSelected(TreeNode *n);
    std::vector<TreeNode *> allNodes() const;
    TreeNode *nodeAt(int x, int y) const;
    // As the user: select the node (or none) and raise mouse down, click, mouse up.
    void userClick(TreeNode *n, MouseButton b = MouseButton::Left);
    void nodeFromItem(QTreeWidgetItem *it);

protected:
    QWidget *makeWidget() override;
    void fillWidget() override;

private:
    friend class TreeNode;
    void collect(TreeNode *n, std::vector<TreeNode *> &out) const;
    std::vector<TreeNode *> tops_;
    std::vector<std::unique_ptr<TreeNode>> owned_;
    TreeNode *selected_ = nullptr;
};

} // namespace ui
