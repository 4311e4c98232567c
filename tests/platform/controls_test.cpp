// Control semantics the windows rely on: what runs a handler and what does not,
// typed keys, combo boxes, and real (widget-level) input reaching the handlers.
#include "kit/kit.h"
#include "platform/form.h"
#include "platform/typedtext.h"

#include <QClipboard>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A bare window with a scripted service, without the program.
struct Bare : ::testing::Test {
    kit::Script script;
    std::unique_ptr<ui::Form> form;
    QStringList log;

    void SetUp() override {
        ui::setServices(&script);
        form = std::make_unique<ui::Form>("TBare", "bare");
        form->setBounds(0, 0, 400, 300);
    }
    void TearDown() override {
        form.reset();
        script.verifyDone();
        ui::setServices(nullptr);
    }
    template <class T>
    T *make(const char *name, const char *parent = "Form", const char *flags = "") {
        // Captioned controls show their name; edits and combo boxes start empty.
        constexpr bool edit = std::is_same_v<T, ui::Edit> || std::is_same_v<T, ui::ComboBox>;
        T *c = form->make<T>(name, parent, 10, 10, 80, 24, edit ? "" : name, flags);
        c->onClick = [this, c] { log << c->name() + ".click"; };
        return c;
    }
};

// Real input: a mouse click at the centre of a widget, as the window system delivers it.
void realClick(QWidget *w, Qt::MouseButton b = Qt::LeftButton) {
    QPointF p(w->width() / 2.0, w->height() / 2.0);
    QPointF g = w->mapToGlobal(p.toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, p, g, b, b, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, b, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

void realKey(QWidget *w, int key, const QString &text, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, m, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m, text);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

// ---------------------------------------------------------------------------

TEST_F(Bare, WhatRunsAHandlerFromCode) {
    struct Case {
        const char *what;
        std::function<void(Bare &)> act;
        QStringList expected;
    };
    auto button = [](Bare &t) { return t.form->findAs<ui::Button>("B"); };
    auto check = [](Bare &t) { return t.form->findAs<ui::CheckBox>("K"); };
    auto radio = [](Bare &t, const char *n) { return t.form->findAs<ui::RadioButton>(n); };
    const Case cases[] = {
        {"disabled button clicked by code",
         [&](Bare &t) {
             button(t)->setEnabled(false);
             button(t)->click();
         },
         {"B.click"}},
        {"hidden button clicked by code",
         [&](Bare &t) {
             button(t)->hide();
             button(t)->click();
         },
         {"B.click"}},
        {"disabled and hidden button",
         [&](Bare &t) {
             button(t)->setEnabled(false);
             button(t)->hide();
             button(t)->click();
             button(t)->click();
         },
         {"B.click", "B.click"}},
        {"check box given a new state, twice",
         [&](Bare &t) {
             check(t)->setChecked(true);
             check(t)->setChecked(true);
         },
         {"K.click"}},
        {"check box given the state it has", [&](Bare &t) { check(t)->setChecked(false); }, {}},
        {"check box on then off",
         [&](Bare &t) {
             check(t)->setChecked(true);
             check(t)->setChecked(false);
         },
         {"K.click", "K.click"}},
        {"disabled check box given a new state",
         [&](Bare &t) {
             check(t)->setEnabled(false);
             check(t)->setChecked(true);
         },
         {"K.click"}},
        {"check box clicked by code toggles",
         [&](Bare &t) {
             check(t)->click();
             check(t)->click();
         },
         {"K.click", "K.click"}},
        {"radio checked by code", [&](Bare &t) { radio(t, "R1")->setChecked(true); }, {"R1.click"}},
        {"radio partner unchecked silently",
         [&](Bare &t) {
             radio(t, "R1")->setChecked(true);
             radio(t, "R2")->setChecked(true);
         },
         {"R1.click", "R2.click"}},
        {"radio checked again runs nothing",
         [&](Bare &t) {
             radio(t, "R2")->setChecked(true);
             radio(t, "R2")->setChecked(true);
             radio(t, "R2")->click();
         },
         {"R2.click"}},
        {"radio unchecked by code runs nothing",
         [&](Bare &t) {
             radio(t, "R1")->setChecked(true);
             radio(t, "R1")->setChecked(false);
         },
         {"R1.click"}},
        {"text set by code runs nothing",
         [&](Bare &t) {
             t.form->find("E")->setText("abc");
             t.form->find("CB")->setText("xyz");
             t.form->find("L")->setText("label");
             button(t)->setText("caption");
             check(t)->setText("caption");
             radio(t, "R1")->setText("caption");
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        form = std::make_unique<ui::Form>("TBare", "bare");
        log.clear();
        make<ui::Button>("B");
        make<ui::CheckBox>("K");
        make<ui::RadioButton>("R1");
        make<ui::RadioButton>("R2");
        auto *e = make<ui::Edit>("E");
        e->onChange = [this] { log << "E.change"; };
        auto *cb = make<ui::ComboBox>("CB");
        cb->onChange = [this] { log << "CB.change"; };
        make<ui::Label>("L");
        c.act(*this);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(Bare, RadioPartnersAreSameParentAndGroup) {
    auto *box = form->make<ui::GroupBox>("G", "Form", 0, 0, 200, 200, "");
    auto *a = make<ui::RadioButton>("A");
    auto *b = make<ui::RadioButton>("B");
    auto *other = make<ui::RadioButton>("OtherGroup", "Form", "group=2");
    auto *inBox = make<ui::RadioButton>("InBox", "G");
    (void)box;
    for (auto *r : {a, other, inBox}) r->setChecked(true);
    log.clear();
    b->setChecked(true);
    EXPECT_EQ(log, QStringList{"B.click"});
    EXPECT_FALSE(a->checked());
    EXPECT_TRUE(b->checked());
    EXPECT_TRUE(other->checked());
    EXPECT_TRUE(inBox->checked());
    // The widgets show the same states.
    EXPECT_FALSE(static_cast<QAbstractButton *>(a->widget())->isChecked());
    EXPECT_TRUE(static_cast<QAbstractButton *>(b->widget())->isChecked());
}

TEST_F(Bare, ExceptionFromAHandlerCalledByCodeReachesTheCaller) {
    auto *b = make<ui::Button>("B");
    b->onClick = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(b->click(), std::runtime_error);
    EXPECT_TRUE(script.errors.isEmpty());
}

// A label grows to its caption in the font it had when the caption was given,
// whether its size is read by code, or it is first shown, or it is shown already.
TEST_F(Bare, LabelsFitTheirTextWhenReadOrShown) {
    const QString text = QStringLiteral("見積条件書の項目をゆっくりダブルクリック");
    auto *panel = form->make<ui::Panel>("P", "Form", 0, 0, 380, 280, "");
    auto *read = form->make<ui::Label>("Read", "P", 5, 5, 20, 10, "", "font=12,bold");
    auto *shown = form->make<ui::Label>("Shown", "P", 5, 40, 20, 10, "");
    auto *fixed = form->make<ui::Label>("Fixed", "P", 5, 80, 20, 10, "", "fixedsize");
    const QFont bigBold = read->widget()->font(), plainFont = shown->widget()->font();
    for (auto *l : {read, shown, fixed}) l->setCaption(text);
    const int want = QFontMetrics(bigBold).horizontalAdvance(text) + 2;
    const int plain = QFontMetrics(plainFont).horizontalAdvance(text) + 2;
    // A later font of the panel reaches the widgets, not the measured sizes.
    panel->setFontSize(20);
    EXPECT_EQ(read->width(), want);
    EXPECT_EQ(read->height(), std::max(10, QFontMetrics(bigBold).height()));
    form->show();
    EXPECT_EQ(read->widget()->width(), want);
    EXPECT_EQ(shown->widget()->width(), plain);
    EXPECT_EQ(shown->width(), plain);
    EXPECT_EQ(fixed->width(), 20);
    EXPECT_EQ(fixed->widget()->width(), 20);
    // Once shown, a new caption is measured at once.
    shown->setCaption(text + text);
    EXPECT_GT(shown->widget()->width(), plain);
    EXPECT_EQ(shown->widget()->width(), shown->width());
    form->hide();
}

// A panel's raised frame is the one the style draws on a frame of its kind,
// whatever its size and colour.
TEST_F(Bare, PanelsDrawTheStylesRaisedFrame) {
    struct Case {
        int w, h;
        const char *color;
    };
    const Case cases[] = {{380, 280, ""}, {60, 27, "color=#ffc0c0"}, {3, 3, ""}, {2, 5, ""}, {1, 1, ""}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.color);
        const QByteArray name = "P" + QByteArray::number(n++);
        auto *panel = form->make<ui::Panel>(name.constData(), "Form", 0, 0, c.w, c.h, "", c.color);
        QWidget *w = panel->widget();
        QFrame ref;
        ref.setFrameStyle(QFrame::Panel | QFrame::Raised);
        ref.setPalette(w->palette());
        ref.resize(w->size());
        auto paint = [](QWidget *x, const QColor &under) {
            QImage img(x->size(), QImage::Format_RGB32);
            img.fill(under);
            x->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            return img;
        };
        const QColor under = panel->color().isValid() ? panel->color() : QColor(Qt::magenta);
        EXPECT_TRUE(paint(w, under) == paint(&ref, under));
    }
}

// A label moved by the layout keeps the size of its caption in its font, and
// each new caption or font is measured anew.
TEST_F(Bare, MovedLabelsFitEachNewCaptionAndFont) {
    form->make<ui::Panel>("P", "Form", 0, 0, 380, 280, "", "hidden");
    auto *l = form->make<ui::Label>("L", "P", 5, 5, 20, 10, "");
    const QString a = QStringLiteral("見積"), b = QStringLiteral("見積条件書の項目");
    struct Step {
        QString caption;
        int fontSize;
    };
    const Step steps[] = {{a, 9}, {a, 9}, {b, 9}, {b, 14}, {b + b, 14}, {b + b, 14}};
    int top = 5;
    for (const Step &s : steps) {
        SCOPED_TRACE(qPrintable(s.caption + " " + QString::number(s.fontSize)));
        l->setCaption(s.caption);
        if (s.fontSize != l->fontSize()) l->setFontSize(s.fontSize);
        l->setTop(++top);
        l->setLeft(top);
        QFont f = l->shownFont();
        EXPECT_EQ(l->width(), QFontMetrics(f).horizontalAdvance(s.caption) + 2);
        EXPECT_EQ(l->height(), std::max(10, QFontMetrics(f).height()));
        EXPECT_EQ(l->top(), top);
        EXPECT_EQ(l->left(), top);
    }
    // A move makes the size designed: a shorter caption after it keeps the width,
    // whether the size was read before the move or not.
    const QFont f = l->shownFont();
    const int wide = QFontMetrics(f).horizontalAdvance(b + b) + 2;
    for (bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "read before the move" : "moved unread");
        l->setBounds(5, 5, 20, 10);
        l->setCaption(b + b);
        if (readFirst) EXPECT_EQ(l->width(), wide);
        l->setTop(7);
        l->setCaption(a);
        l->setLeft(9);
        l->setCaption(QStringLiteral("見"));
        EXPECT_EQ(l->width(), wide);
        EXPECT_EQ(l->left(), 9);
        EXPECT_EQ(l->top(), 7);
        l->setAutoSize(false);
        EXPECT_EQ(l->width(), wide);
        l->setAutoSize(true);
    }
}

// Designed values split at each comma that starts a key (lower-case letters
// followed by "=", "," or the end); other commas stay in the value.
TEST_F(Bare, DesignedValuesSplitAtCommasThatStartAKey) {
    struct Case {
        const char *flags;
        QString text;
        QStringList items;
        int tag;
        bool visible;
        int fontSize;
        bool bold;
    };
    const Case cases[] = {
        {"items=a,b|c,hidden", "", {"a,b", "c"}, 0, false, 9, false},
        {"text=1,000,tag=3", "1,000", {}, 3, true, 9, false},
        {"tag=2,text=A,B", "A,B", {}, 2, true, 9, false},
        {"text=x,y", "x", {}, 0, true, 9, false},
        {"font=12,bold,text=u=v, w", "u=v, w", {}, 0, true, 12, true},
        {" tag=4", "", {}, 4, true, 9, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        const QByteArray name = "CB" + QByteArray::number(n++);
        auto *cb = form->make<ui::ComboBox>(name.constData(), "Form", 0, 0, 80, 24, "", c.flags);
        EXPECT_EQ(cb->text(), c.text);
        EXPECT_EQ(cb->items(), c.items);
        EXPECT_EQ(cb->tag, c.tag);
        EXPECT_EQ(cb->visible(), c.visible);
        EXPECT_EQ(cb->fontSize(), c.fontSize);
        EXPECT_EQ(cb->fontBold(), c.bold);
    }
}

// Values code gives a field that is not on screen read back at once, and its
// widget has them when it is shown (its window or its panel) or asked for:
// the last text (cut to the length limit), the font, the list and the entry.
TEST_F(Bare, HiddenFieldsShowWhatCodeGaveThem) {
    enum class Reveal { Window, Panel, Widget };
    for (Reveal how : {Reveal::Window, Reveal::Panel, Reveal::Widget}) {
        SCOPED_TRACE(int(how));
        form = std::make_unique<ui::Form>("TBare", "bare");
        form->setBounds(0, 0, 400, 300);
        if (how == Reveal::Panel) form->show();
        auto *panel = form->make<ui::Panel>("P", "Form", 0, 0, 380, 280, "", how == Reveal::Panel ? "hidden" : "");
        auto *e = form->make<ui::Edit>("E", "P", 5, 5, 100, 24, "初め", "font=14,bold");
        auto *limited = form->make<ui::Edit>("L", "P", 5, 35, 100, 24, "");
        auto *cb = form->make<ui::ComboBox>("C", "P", 5, 65, 100, 24, "m", "items=式|m|個,font=12");
        auto *kept = form->make<ui::ComboBox>("K", "P", 5, 95, 100, 24, "本", "");
        e->setText("照明器具");
        e->setText("LED 照明器具");
        limited->setMaxLength(3);
        limited->setText("12345");
        cb->setText("個");
        kept->setItems({"a", "本"});
        kept->addItem("c");
        EXPECT_EQ(e->text(), "LED 照明器具");
        EXPECT_EQ(limited->text(), "123");
        EXPECT_EQ(cb->text(), "個");
        EXPECT_EQ(cb->itemIndex(), 2);
        EXPECT_EQ(kept->text(), "本");
        EXPECT_EQ(kept->itemIndex(), 1);
        EXPECT_EQ(kept->items(), (QStringList{"a", "本", "c"}));
        const std::vector<ui::Control *> fields{e, limited, cb, kept};
        for (ui::Control *c : fields) EXPECT_FALSE(c->built()) << c->name().toStdString();
        if (how == Reveal::Window) form->show();
        if (how == Reveal::Panel) panel->show();
        if (how != Reveal::Widget)
            for (ui::Control *c : fields) EXPECT_TRUE(c->built()) << c->name().toStdString();

        auto *le = static_cast<QLineEdit *>(e->widget());
        EXPECT_EQ(le->text(), "LED 照明器具");
        EXPECT_EQ(le->cursorPosition(), le->text().size());
        EXPECT_EQ(le->font().pointSize(), 14);
        EXPECT_TRUE(le->font().bold());
        EXPECT_EQ(static_cast<QLineEdit *>(limited->widget())->text(), "123");
        auto *box = static_cast<QComboBox *>(cb->widget());
        EXPECT_EQ(box->count(), 3);
        EXPECT_EQ(box->currentIndex(), 2);
        EXPECT_EQ(box->currentText(), "個");
        EXPECT_EQ(box->lineEdit()->font().pointSize(), 12);
        auto *keptBox = static_cast<QComboBox *>(kept->widget());
        EXPECT_EQ(keptBox->count(), 3);
        EXPECT_EQ(keptBox->currentIndex(), 1);
        EXPECT_EQ(keptBox->currentText(), "本");
        for (ui::Control *c : fields) EXPECT_TRUE(c->built()) << c->name().toStdString();
        // Shown, a field takes a new text at once.
        if (how != Reveal::Widget) {
            e->setText("x");
            EXPECT_TRUE(e->built());
            EXPECT_EQ(le->text(), "x");
        }
        form->hide();
    }
}

// A memo not on screen keeps its text until it is shown or read; it reads
// back, and shows, what a memo on screen holds after the same calls.
TEST_F(Bare, HiddenMemosReadAndShowWhatAShownMemoHolds) {
    const QStringList texts[] = {
        {"1行目", "2行目", "", "4"},
        {},
        {"a\rb", "c\u00a0d", "\u2029e"},
    };
    for (const QStringList &lines : texts) {
        SCOPED_TRACE(lines.join('|').toStdString());
        form = std::make_unique<ui::Form>("TBare", "bare");
        form->setBounds(0, 0, 400, 300);
        auto *shown = form->make<ui::Memo>("Shown", "Form", 0, 0, 200, 100, "");
        auto *kept = form->make<ui::Memo>("Kept", "Form", 0, 100, 200, 100, "", "hidden");
        auto *read = form->make<ui::Memo>("Read", "Form", 200, 0, 200, 100, "", "hidden");
        form->show();
        for (ui::Memo *m : {shown, kept, read}) {
            m->clear();
            m->setLines(lines);
        }
        EXPECT_TRUE(shown->built());
        EXPECT_FALSE(kept->built());
        EXPECT_EQ(read->lines(), shown->lines());
        EXPECT_EQ(read->text(), shown->text());
        for (ui::Memo *m : {shown, read}) m->addLine("末尾");
        EXPECT_EQ(read->lines(), shown->lines());
        kept->addLine("末尾");
        kept->show();
        EXPECT_TRUE(kept->built());
        EXPECT_EQ(static_cast<QPlainTextEdit *>(kept->widget())->toPlainText(),
                  static_cast<QPlainTextEdit *>(shown->widget())->toPlainText());
        // Kept again while hidden, the last text wins.
        kept->hide();
        kept->setText("x");
        kept->setText("y");
        kept->show();
        EXPECT_EQ(static_cast<QPlainTextEdit *>(kept->widget())->toPlainText(), "y");
        form->hide();
    }
}

// A field on a screen not yet shown has no line edit or combo box of its
// own yet: when the screen is first shown, the field's widget takes its
// place with everything code gave it, in the focus order and the stacking
// of the screen.
TEST_F(Bare, FieldsMadeWhenFirstShownKeepTheirPlace) {
    form->show();
    auto *first = form->make<ui::Edit>("E1", "Form", 5, 5, 100, 24, "");
    auto *page = form->make<ui::Panel>("P", "Form", 0, 40, 380, 200, "", "hidden");
    auto *e = form->make<ui::Edit>("E2", "P", 5, 5, 100, 24, "", "right,readonly,color=#ffffc0");
    auto *cb = form->make<ui::ComboBox>("C", "P", 5, 35, 100, 24, "", "items=式|m");
    auto *cover = form->make<ui::Panel>("Cover", "P", 0, 0, 20, 20, "");
    auto *last = form->make<ui::Edit>("E3", "Form", 5, 250, 100, 24, "");
    e->setMaxLength(4);
    e->setText("123456");
    e->setEnabled(false);
    e->setBounds(8, 6, 120, 26);
    cb->setItemIndex(1);
    cover->bringToFront();
    EXPECT_FALSE(e->built());
    EXPECT_FALSE(cb->built());
    EXPECT_TRUE(first->built());
    EXPECT_EQ(e->text(), "1234");
    EXPECT_EQ(e->maxLength(), 4);
    EXPECT_TRUE(e->readOnly());
    EXPECT_EQ(cb->text(), "m");
    EXPECT_EQ(cb->itemIndex(), 1);

    page->show();
    EXPECT_TRUE(e->built());
    EXPECT_TRUE(cb->built());
    auto *le = qobject_cast<QLineEdit *>(e->widgetAsIs());
    ASSERT_NE(le, nullptr);
    EXPECT_TRUE(le->isVisible());
    EXPECT_EQ(le->text(), "1234");
    EXPECT_EQ(le->maxLength(), 4);
    EXPECT_TRUE(le->isReadOnly());
    EXPECT_FALSE(le->isEnabled());
    EXPECT_EQ(le->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(le->geometry(), QRect(8, 6, 120, 26));
    EXPECT_EQ(le->palette().color(QPalette::Base), QColor("#ffffc0"));
    EXPECT_EQ(le->parentWidget(), page->widgetAsIs());
    auto *box = qobject_cast<QComboBox *>(cb->widgetAsIs());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), "m");
    // The panel brought to the front stays in front of the fields made after it.
    const QObjectList stack = page->widgetAsIs()->children();
    EXPECT_GT(stack.indexOf(cover->widgetAsIs()), stack.indexOf(le));
    EXPECT_GT(stack.indexOf(cover->widgetAsIs()), stack.indexOf(box));
    // Tab moves through the fields in the order they were designed.
    QList<QWidget *> order;
    for (QWidget *w = first->widget()->nextInFocusChain(); w != first->widget(); w = w->nextInFocusChain())
        if (w == le || w == box || w == last->widget()) order << w;
    EXPECT_EQ(order, (QList<QWidget *>{le, box, last->widget()}));
    // Shown, the field takes input at once.
    e->setEnabled(true);
    e->setReadOnly(false);
    e->setText("");
    e->typeText("98");
    EXPECT_EQ(le->text(), "98");
    EXPECT_EQ(e->text(), "98");
}

// A hidden field whose widget code asks for while its screen is hidden
// stays hidden when the screen is shown, and a memo read while hidden reads
// back what it was given.
TEST_F(Bare, HiddenFieldsMadeByCodeStayHidden) {
    form->show();
    auto *page = form->make<ui::Panel>("P", "Form", 0, 40, 380, 200, "", "hidden");
    auto *e = form->make<ui::Edit>("E", "P", 5, 5, 100, 24, "", "hidden");
    auto *cb = form->make<ui::ComboBox>("C", "P", 5, 35, 100, 24, "", "hidden,items=a|b");
    auto *m = form->make<ui::Memo>("M", "P", 5, 65, 100, 60, "", "hidden");
    auto *shown = form->make<ui::Edit>("S", "P", 5, 130, 100, 24, "");
    m->setLines({"x", "", "y"});
    EXPECT_FALSE(m->built());
    EXPECT_EQ(m->lines(), (QStringList{"x", "", "y"}));
    e->setSelStart(0);
    cb->widget();
    shown->widget();
    for (ui::Control *c : std::initializer_list<ui::Control *>{e, cb, m, shown})
        EXPECT_TRUE(c->built()) << qPrintable(c->name());
    page->show();
    for (ui::Control *c : std::initializer_list<ui::Control *>{e, cb, m})
        EXPECT_FALSE(c->widgetAsIs()->isVisible()) << qPrintable(c->name());
    EXPECT_TRUE(shown->widgetAsIs()->isVisible());
    m->show();
    EXPECT_TRUE(m->widgetAsIs()->isVisible());
    EXPECT_EQ(static_cast<QPlainTextEdit *>(m->widget())->toPlainText(), "x\n\ny");
}

// ---------------------------------------------------------------------------
// Typing into an edit.

TEST_F(Bare, EditTyping) {
    struct Case {
        const char *what;
        bool digitsOnly;
        ui::KeyPressHandler keyPress;
        QString typed;
        QString text; // the text afterwards, starting from ""
        int changes;
        int beeps;
        QString keysSeen; // what the key-press handler received
    };
    QString seen;
    auto record = [&](QChar &k) { seen += k; };
    const Case cases[] = {
        {"plain typing", false, record, "ab1", "ab1", 3, 0, "ab1"},
        {"handler swallows a key", false,
         [&](QChar &k) {
             seen += k;
             if (k == 'x') k = QChar(0);
         },
         "axb", "ab", 2, 0, "axb"},
        {"handler replaces a key", false,
         [&](QChar &k) {
             seen += k;
             if (k == '.') k = '0';
         },
         "1.5", "105", 3, 0, "1.5"},
        {"Enter reaches the handler, inserts nothing", false, record, "1\r", "1", 1, 0, "1\r"},
        {"handler swallows Enter", false,
         [&](QChar &k) {
             seen += k;
             if (k == '\r') k = QChar(0);
         },
         "\r", "", 0, 0, "\r"},
        {"digits only filters typed characters", true, record, "1a2-１", "12", 2, 0, "1a2-１"},
        {"digits only checks the replaced key", true,
         [&](QChar &k) {
             seen += k;
             if (k == 'a') k = '9';
         },
         "a", "9", 1, 0, "a"},
        {"backspace deletes and changes", false, record, "ab\b", "a", 3, 0, "ab\b"},
        {"backspace passes the digits-only filter", true, record, "12\b", "1", 3, 0, "12\b"},
        {"no handler", false, nullptr, "xyz", "xyz", 3, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *e = new ui::Edit("E");
        form->adopt(e, "Form", 0, 0, 100, 24, "", "");
        int changes = 0;
        seen.clear();
        script.beeps = 0;
        e->setNumbersOnly(c.digitsOnly);
        e->onKeyPress = c.keyPress;
        e->onChange = [&] { ++changes; };
        e->typeText(c.typed);
        EXPECT_EQ(e->text(), c.text);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(script.beeps, c.beeps);
        EXPECT_EQ(seen, c.keysSeen);
        // Text set by code is not filtered and runs nothing.
        e->setText("x-1");
        EXPECT_EQ(e->text(), "x-1");
        EXPECT_EQ(changes, c.changes);
        e->onChange = nullptr;
        e->onKeyPress = nullptr;
    }
}

TEST_F(Bare, EditTypingAtTheLengthLimitChangesNothing) {
    auto *e = make<ui::Edit>("E");
    int changes = 0;
    e->onChange = [&] { ++changes; };
    e->setMaxLength(2);
    e->typeText("123");
    EXPECT_EQ(e->text(), "12");
    EXPECT_EQ(changes, 2);
}

TEST_F(Bare, EditTypingReplacesTheSelection) {
    auto *e = make<ui::Edit>("E");
    e->setText("123");
    e->selectAll();
    e->typeChar('9');
    EXPECT_EQ(e->text(), "9");
}

// ---------------------------------------------------------------------------
// Combo boxes accept any text and never take typed text into their list.

TEST_F(Bare, ComboBoxTextAndItems) {
    auto *c = make<ui::ComboBox>("CB", "Form", "items=式|m|個");
    int changes = 0;
    c->onChange = [&] { ++changes; };
    c->setText("本");
    EXPECT_EQ(c->text(), "本");
    EXPECT_EQ(c->itemIndex(), -1);
    c->setText("m");
    EXPECT_EQ(c->itemIndex(), 1);
    EXPECT_EQ(changes, 0);

    c->setText("");
    c->typeText("ｍ2\r");
    EXPECT_EQ(c->text(), "ｍ2");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(c->items(), (QStringList{"式", "m", "個"}));

    // Real typing and Enter in the widget's own editor.
    auto *box = static_cast<QComboBox *>(c->widget());
    c->setText("");
    realKey(box->lineEdit(), Qt::Key_X, "x");
    realKey(box->lineEdit(), Qt::Key_Return, "\r");
    EXPECT_EQ(c->text(), "x");
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(c->items().size(), 3);

    log.clear();
    c->pick(2);
    EXPECT_EQ(c->text(), "個");
    EXPECT_TRUE(log.contains("CB.click"));
    // Items replaced keep the text.
    c->setText("自由入力");
    c->setItems({"a", "b"});
    EXPECT_EQ(c->text(), "自由入力");
}

// ---------------------------------------------------------------------------
// Input from the window system reaches the same handlers.

TEST_F(Bare, RealMouseClicksReachTheHandlers) {
    form->show();
    auto *b = make<ui::Button>("B");
    auto *k = make<ui::CheckBox>("K");
    auto *r1 = make<ui::RadioButton>("R1");
    auto *r2 = make<ui::RadioButton>("R2");
    auto *l = make<ui::Label>("L");
    auto *p = form->make<ui::Panel>("P", "Form", 0, 100, 100, 50, "");
    p->onClick = [this] { log << "P.click"; };
    QStringList mouse;
    l->onMouseDown = [&](ui::MouseButton, int, int, int) { mouse << "L.down"; };
    l->onMouseUp = [&](ui::MouseButton, int, int, int) { mouse << "L.up"; };

    realClick(b->widget());
    realClick(k->widget());
    EXPECT_TRUE(k->checked());
    realClick(r1->widget());
    realClick(r2->widget());
    realClick(r2->widget()); // already checked: nothing
    EXPECT_FALSE(r1->checked());
    EXPECT_TRUE(r2->checked());
    EXPECT_TRUE(static_cast<QAbstractButton *>(r2->widget())->isChecked());
    realClick(l->widget());
    realClick(p->widget());
    EXPECT_EQ(log, (QStringList{"B.click", "K.click", "R1.click", "R2.click", "L.click", "P.click"}));
    EXPECT_EQ(mouse, (QStringList{"L.down", "L.up"}));

    // The mouse over a label on a panel is the label's alone.
    auto *onPanel = form->make<ui::Label>("L2", "P", 5, 5, 40, 20, "L2");
    QStringList panelMouse;
    p->onMouseDown = [&](ui::MouseButton, int, int, int) { panelMouse << "P.down"; };
    p->onMouseMove = [&](int, int, int) { panelMouse << "P.move"; };
    p->onMouseUp = [&](ui::MouseButton, int, int, int) { panelMouse << "P.up"; };
    log.clear();
    realClick(onPanel->widget());
    QMouseEvent mv(QEvent::MouseMove, QPointF(3, 3), onPanel->widget()->mapToGlobal(QPoint(3, 3)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(onPanel->widget(), &mv);
    EXPECT_TRUE(panelMouse.isEmpty()) << panelMouse.join(' ').toStdString();
    realClick(p->widget());
    EXPECT_EQ(panelMouse, (QStringList{"P.down", "P.up"}));
    EXPECT_EQ(log, (QStringList{"P.click"}));

    // A disabled control gets no input.
    log.clear();
    mouse.clear();
    b->setEnabled(false);
    l->setEnabled(false);
    realClick(b->widget());
    realClick(l->widget());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(mouse.isEmpty());
}

TEST_F(Bare, RealKeysReachTheEditHandlers) {
    form->show();
    auto *e = make<ui::Edit>("E");
    QString pressed;
    QList<int> down;
    int changes = 0;
    e->onKeyPress = [&](QChar &k) {
        pressed += k;
        if (k == 'a') k = 'A';
        if (k == 'z') k = QChar(0);
    };
    e->onKeyDown = [&](int &key, int) { down << key; };
    e->onChange = [&] { ++changes; };
    realKey(e->widget(), Qt::Key_A, "a");
    realKey(e->widget(), Qt::Key_Z, "z");
    realKey(e->widget(), Qt::Key_1, "1");
    realKey(e->widget(), Qt::Key_Return, "\r");
    EXPECT_EQ(e->text(), "A1");
    EXPECT_EQ(pressed, "az1\r");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(down, (QList<int>{'A', 'Z', '1', ui::VK_RETURN}));
    // A non-character key: key down only; Delete edits through the widget.
    pressed.clear();
    down.clear();
    static_cast<QLineEdit *>(e->widget())->setCursorPosition(0);
    realKey(e->widget(), Qt::Key_Delete, "");
    EXPECT_EQ(down, QList<int>{ui::VK_DELETE});
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_EQ(e->text(), "1");
    EXPECT_EQ(changes, 3);
    // A key-down handler that clears the key stops it.
    e->onKeyDown = [&](int &key, int) {
        if (key == ui::VK_DELETE) key = 0;
    };
    realKey(e->widget(), Qt::Key_Delete, "");
    EXPECT_EQ(e->text(), "1");
}

TEST_F(Bare, PastedTextLosesItsControlCharacters) {
    auto *e = make<ui::Edit>("Edit1");
    auto *c = make<ui::ComboBox>("ComboBox1");
    int changes = 0;
    e->onChange = [&] { ++changes; };
    const QString pasted = QString::fromUtf16(u"照明\0器具\t LED\r\n\x7f", 13);
    QApplication::clipboard()->setText(pasted);
    static_cast<QLineEdit *>(e->widget())->paste();
    EXPECT_EQ(e->text(), QString::fromUtf8("照明器具 LED"));
    EXPECT_EQ(changes, 1);
    static_cast<QComboBox *>(c->widget())->lineEdit()->paste();
    EXPECT_EQ(c->text(), QString::fromUtf8("照明器具 LED"));
    // a field that holds lines keeps its line breaks
    EXPECT_EQ(txt::typedText(pasted, true), QString::fromUtf8("照明器具 LED\r\n"));
}

TEST_F(Bare, RealKeysReplacedInAComboBox) {
    form->show();
    auto *c = make<ui::ComboBox>("CB", "Form", "items=a|b");
    int changes = 0;
    c->onChange = [&] { ++changes; };
    c->onKeyPress = [](QChar &k) {
        if (k == 'q') k = QChar(0);
        if (k == 'r') k = 'R';
    };
    auto *box = static_cast<QComboBox *>(c->widget());
    for (auto [key, text] : {std::pair{Qt::Key_Q, "q"}, {Qt::Key_R, "r"}, {Qt::Key_S, "s"}}) {
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(box, &ev);
    }
    EXPECT_EQ(c->text(), "Rs");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box->count(), 2);
}

TEST_F(Bare, ErrorInARealClickIsShownAndTheProgramGoesOn) {
    form->show();
    auto *b = make<ui::Button>("B");
    b->onClick = [] { throw std::runtime_error("ファイル x を開けません。"); };
    script.expectError("ファイル x を開けません。");
    realClick(b->widget());
    EXPECT_EQ(script.errors, QStringList{"ファイル x を開けません。"});
}

TEST_F(Bare, RealClicksOnEditsListsTreesTabsAndCombos) {
    form->show();
    QStringList log;
    auto *e = make<ui::Edit>("E");
    e->onMouseDown = [&](ui::MouseButton, int shift, int, int) {
        log << QString("E.down%1").arg(shift & ui::ssDouble ? " double" : "");
    };
    e->onMouseUp = [&](ui::MouseButton, int, int, int) { log << "E.up"; };
    e->onClick = [&] { log << "E.click"; };
    e->onDblClick = [&] { log << "E.dblclick"; };
    QWidget *w = e->widget();
    QPointF p(5, 5);
    auto send = [&](QWidget *to, QEvent::Type t, QPointF at, Qt::MouseButtons held) {
        QMouseEvent m(t, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &m);
    };
    send(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
    send(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
    EXPECT_EQ(log, (QStringList{"E.down", "E.click", "E.up", "E.down double", "E.dblclick", "E.up"}));

    // Tree view: a click on a node selects it; a click on empty space keeps the selection.
    auto *t = form->make<ui::TreeView>("T", "Form", 0, 40, 200, 200, "");
    ui::TreeNode *a = t->addTop("1.電灯");
    ui::TreeNode *b = t->addChild(a, "1.1 幹線");
    t->fullExpand();
    int clicks = 0;
    t->onClick = [&] { ++clicks; };
    auto *tw = static_cast<QTreeWidget *>(t->widget());
    QApplication::processEvents();
    QPoint bp = tw->visualItemRect(b->item()).center();
    send(tw->viewport(), QEvent::MouseButtonPress, bp, Qt::LeftButton);
    send(tw->viewport(), QEvent::MouseButtonRelease, bp, Qt::NoButton);
    EXPECT_EQ(t->selected(), b);
    EXPECT_EQ(clicks, 1);
    QPoint empty(10, tw->viewport()->height() - 5);
    ASSERT_EQ(tw->itemAt(empty), nullptr);
    send(tw->viewport(), QEvent::MouseButtonPress, empty, Qt::LeftButton);
    send(tw->viewport(), QEvent::MouseButtonRelease, empty, Qt::NoButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(t->selected(), b);
    EXPECT_EQ(b->absoluteIndex(), 1);
    EXPECT_EQ(t->node(1), b);

    // List box: a click on an entry sets the index and raises the click.
    auto *l = form->make<ui::ListBox>("LB", "Form", 220, 40, 150, 120, "", "items=a||c");
    int listClicks = 0;
    l->onClick = [&] { ++listClicks; };
    auto *lw = static_cast<QListWidget *>(l->widget());
    EXPECT_EQ(l->count(), 3);
    EXPECT_EQ(l->item(1), "");
    QPoint lp = lw->visualItemRect(lw->item(2)).center();
    send(lw->viewport(), QEvent::MouseButtonPress, lp, Qt::LeftButton);
    send(lw->viewport(), QEvent::MouseButtonRelease, lp, Qt::NoButton);
    EXPECT_EQ(l->itemIndex(), 2);
    EXPECT_EQ(listClicks, 1);

    // Tab control: a click on another tab changes the index and raises change.
    auto *tab = form->make<ui::TabControl>("TC", "Form", 0, 250, 300, 24, "", "tabs=基本設定|印刷設定|印鑑設定");
    int tabChanges = 0;
    tab->onChange = [&] { ++tabChanges; };
    tab->setTabIndex(2);
    EXPECT_EQ(tabChanges, 0);
    auto *bar = static_cast<QTabBar *>(tab->widget());
    QPoint tp = bar->tabRect(1).center();
    send(bar, QEvent::MouseButtonPress, tp, Qt::LeftButton);
    send(bar, QEvent::MouseButtonRelease, tp, Qt::NoButton);
    EXPECT_EQ(tab->tabIndex(), 1);
    EXPECT_EQ(tabChanges, 1);

    // Combo box: picking an entry from the list.
    auto *cb = make<ui::ComboBox>("CB", "Form", "items=式|m|個");
    QStringList combo;
    cb->onChange = [&] { combo << "change"; };
    cb->onClick = [&] { combo << "click"; };
    emit static_cast<QComboBox *>(cb->widget())->activated(2);
    EXPECT_EQ(cb->text(), "個");
    EXPECT_TRUE(combo.contains("click"));
    EXPECT_EQ(cb->items().size(), 3);
}

// Renaming nodes lays the view out again when it is next asked: the rows
// read back their new texts and lie where a click finds them.
// A tree not on screen is expanded when it is shown or asked: each node ends
// expanded or not as on a tree on screen after the same calls (a node added
// after the expansion starts collapsed; a cleared tree keeps nothing).
TEST_F(Bare, HiddenTreesExpandAsTreesOnScreen) {
    auto build = [](ui::TreeView *t, bool expandLast) {
        t->clear();
        ui::TreeNode *a = t->addTop("1.電灯");
        t->addChild(t->addChild(a, "1-1.幹線"), "1-1-1.屋内");
        t->fullExpand();
        t->clear();
        ui::TreeNode *c = t->addTop("3.動力");
        ui::TreeNode *d = t->addChild(c, "3-1.幹線");
        t->fullExpand();
        t->addChild(t->addChild(d, "3-1-1.盤"), "x");
        t->addChild(t->addTop("4.空調"), "4-1.換気");
        if (expandLast) t->fullExpand();
    };
    auto states = [](ui::TreeView *t) {
        QStringList out;
        for (ui::TreeNode *n : t->allNodes()) out << n->text() + (n->expanded() ? "+" : "-");
        return out;
    };
    for (bool expandLast : {false, true}) {
        SCOPED_TRACE(expandLast);
        form = std::make_unique<ui::Form>("TBare", "bare");
        form->setBounds(0, 0, 400, 300);
        auto *shown = form->make<ui::TreeView>("S", "Form", 0, 0, 200, 140, "");
        auto *asked = form->make<ui::TreeView>("A", "Form", 200, 0, 200, 140, "", "hidden");
        auto *later = form->make<ui::TreeView>("L", "Form", 0, 140, 200, 140, "", "hidden");
        form->show();
        for (ui::TreeView *t : {shown, asked, later}) build(t, expandLast);
        EXPECT_TRUE(shown->built());
        EXPECT_FALSE(later->built());
        EXPECT_EQ(states(asked), states(shown));
        later->show();
        EXPECT_TRUE(later->built());
        EXPECT_EQ(states(later), states(shown));
        const QStringList expected =
            expandLast ? QStringList{"3.動力+", "3-1.幹線+", "3-1-1.盤+", "x+", "4.空調+", "4-1.換気+"}
                       : QStringList{"3.動力+", "3-1.幹線+", "3-1-1.盤-", "x-", "4.空調-", "4-1.換気-"};
        EXPECT_EQ(states(shown), expected);
        form->hide();
    }
}

TEST_F(Bare, RenamedTreeNodesAreFoundWhereTheyShow) {
    form->show();
    auto *t = form->make<ui::TreeView>("T", "Form", 0, 0, 200, 200, "");
    ui::TreeNode *a = t->addTop("1.電灯");
    ui::TreeNode *b = t->addChild(a, "1-1.幹線");
    ui::TreeNode *c = t->addTop("2.動力");
    t->fullExpand();
    auto *tw = static_cast<QTreeWidget *>(t->widget());
    QApplication::processEvents();
    const QRect before = tw->visualItemRect(c->item());
    a->setText("1.電灯設備工事");
    b->setText("1-1.幹線設備");
    c->setText("2.動力設備工事");
    c->setText("2.動力設備工事");
    EXPECT_EQ(a->text(), "1.電灯設備工事");
    EXPECT_EQ(b->text(), "1-1.幹線設備");
    EXPECT_EQ(c->text(), "2.動力設備工事");
    EXPECT_EQ(tw->visualItemRect(c->item()), before);
    EXPECT_EQ(t->nodeAt(before.center().x(), before.center().y()), c);
    QApplication::processEvents();
    EXPECT_EQ(tw->visualItemRect(c->item()), before);
    EXPECT_EQ(c->absoluteIndex(), 2);
}

// A window not on screen sizes its scrolled client when it is shown, also
// after controls were added or moved while it was hidden.
TEST_F(Bare, AHiddenWindowSizesItsClientWhenShown) {
    form->make<ui::Label>("L", "Form", 500, 10, 50, 20, "右端の見出し");
    form->show();
    EXPECT_EQ(form->client()->size(), form->scrollExtent());
    EXPECT_GE(form->client()->width(), 550 - ui::kFrameWidth);
    form->hide();
    auto *p = form->make<ui::Panel>("P", "Form", 10, 100, 50, 50, "");
    p->setTop(400);
    form->show();
    EXPECT_EQ(form->client()->size(), form->scrollExtent());
    EXPECT_GE(form->client()->height(), 450 - ui::kFrameHeight);
}

TEST_F(Bare, FocusEnterAndExitOncePerChange) {
    form->show();
    QApplication::setActiveWindow(form->window());
    QStringList log;
    auto *e1 = make<ui::Edit>("E1");
    auto *cb = make<ui::ComboBox>("CB", "Form", "items=a|b");
    auto *e2 = make<ui::Edit>("E2");
    for (ui::Control *c :
         {static_cast<ui::Control *>(e1), static_cast<ui::Control *>(cb), static_cast<ui::Control *>(e2)}) {
        c->onEnter = [&log, c] { log << c->name() + ".enter"; };
        c->onExit = [&log, c] { log << c->name() + ".exit"; };
    }
    e1->setFocus();
    QApplication::processEvents();
    cb->setFocus();
    QApplication::processEvents();
    e2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"E1.enter", "E1.exit", "CB.enter", "CB.exit", "E2.enter"}));
    EXPECT_TRUE(e2->focused());
}

// A field that follows a control through its onValue, as the main window's
// header follows its controls.
TEST_F(Bare, ValuesAreToldOnEveryNewValueBeforeTheHandlers) {
    form->show();
    // Texts: code, real keys, the length limit, a combo box's pick, a label.
    auto *e = make<ui::Edit>("E");
    e->setText("start");
    QString text = "old";
    e->onValue = [&] { text = e->text(); };
    EXPECT_EQ(text, "old"); // told only of a new value
    QStringList seen;
    e->onChange = [&] { seen << text; };
    e->setText("code");
    EXPECT_EQ(text, "code");
    e->setText("");
    realKey(e->widget(), Qt::Key_A, "a");
    realKey(e->widget(), Qt::Key_B, "b");
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(seen, (QStringList{"a", "ab"})); // written before the handler ran
    e->typeText("\bc");
    EXPECT_EQ(text, "ac");
    e->setMaxLength(1);
    EXPECT_EQ(text, "a"); // as the field shows it
    e->setText("xyz");
    EXPECT_EQ(text, "x");
    e->setMaxLength(0);
    e->setText("xy");
    static_cast<QLineEdit *>(e->widget())->setCursorPosition(0);
    realKey(e->widget(), Qt::Key_Delete, ""); // an edit of the widget itself
    EXPECT_EQ(text, "y");

    auto *cb = make<ui::ComboBox>("CB");
    cb->setItems({"8", "10"});
    QString size;
    cb->onValue = [&] { size = cb->text(); };
    QString sizeSeen;
    cb->onChange = [&] { sizeSeen = size; };
    cb->pick(1);
    EXPECT_EQ(size, "10");
    EXPECT_EQ(sizeSeen, "10");
    realKey(cb->widget()->findChild<QLineEdit *>(), Qt::Key_5, "5");
    EXPECT_EQ(size, cb->text());
    EXPECT_EQ(sizeSeen, cb->text());

    auto *l = make<ui::Label>("L");
    QString caption;
    l->onValue = [&] { caption = l->caption(); };
    l->setCaption("令和");
    EXPECT_EQ(caption, "令和");

    // Ticks: code and a real click, written before the click handler runs.
    auto *box = make<ui::CheckBox>("B");
    bool ticked = false;
    box->onValue = [&] { ticked = box->checked(); };
    bool tickSeen = false;
    box->onClick = [&] { tickSeen = ticked; };
    realClick(box->widget());
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(tickSeen);
    box->setChecked(false);
    EXPECT_FALSE(ticked);

    // A choice of two radio buttons: the checked one names it, none gives -1.
    auto *r0 = make<ui::RadioButton>("R0", "Form", "checked");
    auto *r1 = make<ui::RadioButton>("R1");
    int8_t choice = 0;
    auto follow = [&](ui::RadioButton *r, int8_t value) {
        r->onValue = [&choice, r, value] {
            if (r->checked()) choice = value;
            else if (choice == value) choice = -1;
        };
    };
    follow(r0, 0);
    follow(r1, 1);
    int8_t choiceSeen = -2;
    r1->onClick = [&] { choiceSeen = choice; };
    realClick(r1->widget());
    QApplication::processEvents();
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(choiceSeen, 1);
    EXPECT_FALSE(r0->checked());
    r0->setChecked(true);
    EXPECT_EQ(choice, 0);
    r0->setChecked(false);
    EXPECT_EQ(choice, -1);
}
