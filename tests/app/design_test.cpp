// The windows as a user meets them: colours that stay on their control,
// readable captions and grid headers, Enter on buttons, every control inside
// its window, labels that show their text, windows on small screens, the
// folders of the file dialogs and what a fresh installation starts with.
#include "catalog/entry_helpers.h"
#include "kit/kit.h"
#include "platform/system.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QScrollArea>
#include <QSettings>
#include <QScrollBar>
#include <QStandardPaths>
#include <QWidget>
#include <QAbstractButton>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

// Controls a user sees on a form: shown with all their parents, with a size.
std::vector<ui::Control *> shownControls(const ui::Form &f) {
    std::vector<ui::Control *> out;
    for (ui::Control *c : f.controls())
        if (c->widget() && c->showing() && c->width() > 0 && c->height() > 0) out.push_back(c);
    return out;
}

QRect rectIn(const ui::Control *c) { return QRect(c->left(), c->top(), c->width(), c->height()); }
QRect parentRect(const ui::Form &f, const ui::Control *c) {
    return c->parent() ? QRect(0, 0, c->parent()->width(), c->parent()->height())
                       : QRect(0, 0, f.clientWidth(), f.clientHeight());
}
QString where(const ui::Form &f, const ui::Control *c) { return f.className() + "." + c->name(); }

// The window as drawn: the real widgets rendered, as a user sees them.
QImage rendered(ui::Form &f) {
    f.window()->show();
    QCoreApplication::processEvents();
    QImage img = f.client()->grab().toImage();
    f.window()->hide();
    return img;
}

// The best contrast a caption's pixels have against the control's most
// common colour (its background).
double captionContrast(const QImage &img, const QRect &r) {
    std::map<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.rect().contains(x, y)) ++count[img.pixel(x, y)];
    if (count.empty()) return 0;
    QRgb bg = std::max_element(count.begin(), count.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
    double best = 1;
    for (auto &[rgb, n] : count) best = std::max(best, ui::contrast(QColor(rgb), QColor(bg)));
    return best;
}

QPoint inClient(const ui::Control *c) {
    QPoint p(c->left(), c->top());
    for (const ui::Control *q = c->parent(); q; q = q->parent()) p += QPoint(q->left(), q->top());
    return p;
}

void key(QWidget *w, int k, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

TEST(Design, CaptionsReadOnTheirOwnColours) {
    kit::App app;
    // The keypads' keys keep the button face on their black group boxes.
    for (ui::Form *f : {static_cast<ui::Form *>(Form2), static_cast<ui::Form *>(Form3)}) {
        auto *key7 = f->findAs<ui::Button>("Button7");
        ASSERT_TRUE(key7);
        EXPECT_EQ(key7->parent()->color(), QColor(Qt::black));
        EXPECT_NE(key7->widget()->palette().color(QPalette::Button), QColor(Qt::black))
            << where(*f, key7).toStdString();
    }
    // Every caption of every window reads on what it is drawn on.
    for (ui::Form *f : ui::allForms()) {
        const QImage img = rendered(*f);
        for (ui::Control *c : shownControls(*f)) {
            const bool captioned = dynamic_cast<ui::Button *>(c) || dynamic_cast<ui::Label *>(c) ||
                                   dynamic_cast<ui::CheckBox *>(c) || dynamic_cast<ui::RadioButton *>(c) ||
                                   (dynamic_cast<ui::Panel *>(c) && !dynamic_cast<ui::GroupBox *>(c));
            if (!captioned || c->caption().trimmed().isEmpty() || !c->widget()->isEnabled()) continue;
            QRect r(inClient(c), QSize(c->width(), c->height()));
            EXPECT_GE(captionContrast(img, r.adjusted(2, 2, -2, -2)), ui::kReadableContrast)
                << where(*f, c).toStdString();
        }
    }
}

TEST(Design, CheckAndRadioBoxesReadOnTheirColours) {
    kit::App app;
    // The box and its mark stand out from the colour around them, ticked or
    // not (the print options' ticks sit on dark blue).
    int dark = 0;
    for (ui::Form *f : ui::allForms()) {
        std::vector<ui::Control *> boxes;
        for (ui::Control *c : shownControls(*f))
            if ((dynamic_cast<ui::CheckBox *>(c) || dynamic_cast<ui::RadioButton *>(c)) && c->widget()->isEnabled())
                boxes.push_back(c);
        if (boxes.empty()) continue;
        for (bool flip : {false, true}) {
            // The widget's own state: no click handler runs.
            if (flip)
                for (ui::Control *c : boxes) {
                    auto *b = static_cast<QAbstractButton *>(c->widget());
                    b->setChecked(!b->isChecked());
                }
            const QImage img = rendered(*f);
            // A tick reads as a caption does; an empty box is told apart from
            // its surroundings as the system style draws it on its own grey.
            for (ui::Control *c : boxes) {
                const QRect r(inClient(c), QSize(std::min(c->width(), 20), c->height()));
                const bool ticked = static_cast<QAbstractButton *>(c->widget())->isChecked();
                EXPECT_GE(captionContrast(img, r), ticked ? ui::kReadableContrast : 1.5)
                    << where(*f, c).toStdString() << (ticked ? " ticked" : " empty");
            }
        }
        for (ui::Control *c : boxes)
            if (ui::contrast(c->shownBackground(), Qt::white) < 3) ++dark;
    }
    EXPECT_GT(dark, 0);
}

TEST(Design, EnterAndSpaceClickTheFocusedButtonOnEveryForm) {
    kit::App app;
    int checked = 0;
    for (ui::Form *f : ui::allForms()) {
        for (ui::Control *c : shownControls(*f)) {
            auto *b = dynamic_cast<ui::Button *>(c);
            if (!b || !b->enabled()) continue;
            int clicks = 0;
            ui::Handler keep = b->onClick;
            b->onClick = [&] { ++clicks; };
            key(b->widget(), Qt::Key_Return, "\r");
            key(b->widget(), Qt::Key_Enter, "\r");
            key(b->widget(), Qt::Key_Space, " ");
            b->onClick = keep;
            EXPECT_EQ(clicks, 3) << where(*f, b).toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

TEST(Design, EnterFromTheLabourFactorFocusesRegisterAndTheNextEnterRegisters) {
    kit::App app;
    entrytest::workItems({"電灯設備工事"});
    entrytest::currentItem(1);
    entrytest::fillFromMaterial(entrytest::material("110", "スイッチ", "1P", "ケ", "500"));
    app.script.onModal("TForm2", [](ui::Form &) {
        TForm2 &f = *Form2;
        f.Edit9->setText("3");
        key(f.Edit12->widget(), Qt::Key_Return, "\r");
        EXPECT_EQ(f.activeControl(), f.Button14); // the field's Enter moves, it does not register
        EXPECT_EQ(Form1->st1count, 0);
        key(f.activeControl()->widget(), Qt::Key_Return, "\r");
        return ui::mrNone;
    });
    Form1->runEntry();
    EXPECT_EQ(Form1->st1count, 1);
    EXPECT_EQ(entrytest::line1(10, 1), "3");
}

// The part of the client area a control can show in: inside every parent
// and the window's client area.
QRect visibleArea(const ui::Form &f, const ui::Control *c, bool scrolled = false) {
    QRect area(QPoint(0, 0), scrolled ? f.scrollExtent() : QSize(f.clientWidth(), f.clientHeight()));
    for (const ui::Control *p = c->parent(); p; p = p->parent())
        area &= QRect(inClient(p), QSize(p->width(), p->height()));
    return area;
}

TEST(Design, EveryShownControlLiesInsideItsParent) {
    kit::App app;
    // Parked by design below the edge of its panel until the calculator's
    // input layout opens the panel.
    const QStringList parked = {"Tdentakukun.Button1"};
    int checked = 0;
    for (ui::Form *f : ui::allForms())
        for (ui::Control *c : shownControls(*f)) {
            // Panels and group boxes may hang over an edge (the toolbar spans the
            // outer width); what they hold is checked.
            if (dynamic_cast<ui::Panel *>(c) || parked.contains(where(*f, c))) continue;
            const QRect r(inClient(c), QSize(c->width(), c->height())), area = visibleArea(*f, c);
            EXPECT_TRUE(area.contains(r)) << where(*f, c).toStdString() << " at " << r.x() << "," << r.y() << " "
                                          << r.width() << "x" << r.height() << " outside " << area.x() << ","
                                          << area.y() << " " << area.width() << "x" << area.height();
            ++checked;
        }
    EXPECT_GT(checked, 100);
    // The kinds and the annotation of the line entry form, in its designed size.
    for (ui::Control *c : {Form2->Button25, Form2->Button22, Form2->Button24})
        EXPECT_LE(c->top() + c->height(), Form2->clientHeight()) << c->name().toStdString();
    EXPECT_GE(Form2->Panel31->top(), Form2->clientHeight()); // the rates panel waits below the form
}

TEST(Design, LabelsShowTheirWholeText) {
    kit::App app;
    Form1->Edit25->setText("8");
    Form1->Edit28->setText("2026-101");
    Form1->Button14->click(); // opening the registration screen rebuilds the date label
    EXPECT_TRUE(Form1->Label72->caption().endsWith("No.2026-101"));
    for (ui::Form *f : ui::allForms())
        for (ui::Control *c : f->controls()) {
            auto *l = dynamic_cast<ui::Label *>(c);
            if (!l || !l->autoSize || l->caption().isEmpty()) continue;
            QFontMetrics fm(l->widget()->font());
            EXPECT_GE(l->width(), fm.horizontalAdvance(l->caption())) << where(*f, l).toStdString();
        }
    // Nothing lies over the registration screen's hint.
    ui::Control *hint = Form1->find("Label186");
    ASSERT_TRUE(hint);
    for (ui::Control *c : Form1->controls())
        if (c != hint && c->parent() == hint->parent() && c->visible())
            EXPECT_FALSE(rectIn(c).intersects(rectIn(hint))) << c->name().toStdString();
}

TEST(Design, FixedRowsOfEveryGridRead) {
    kit::App app;
    int cells = 0;
    for (ui::Form *f : ui::allForms())
        for (ui::Control *c : f->controls()) {
            auto *g = dynamic_cast<ui::StringGrid *>(c);
            if (!g || g->fixedRows() == 0) continue;
            for (int col = 0; col < g->colCount(); ++col) {
                if (g->colWidth(col) <= 0 || g->cell(col, 0).trimmed().isEmpty()) continue;
                ui::CellLook look = g->shownLook(col, 0);
                EXPECT_GE(ui::contrast(look.foreground, look.background), ui::kReadableContrast)
                    << where(*f, g).toStdString() << " column " << col;
                ++cells;
            }
        }
    EXPECT_GT(cells, 20);
    // The estimate sheet's titles: white on navy.
    ui::CellLook title = Form1->StringGrid6->shownLook(7, 0);
    EXPECT_EQ(title.background, QColor(0, 0, 128));
    EXPECT_EQ(title.foreground, QColor(Qt::white));
}

TEST(Design, WindowsStayOnSmallScreens) {
    {
        kit::App app; // on a screen that holds the design nothing scrolls
        EXPECT_EQ(Form1->scrollExtent(), QSize(Form1->clientWidth(), Form1->clientHeight()));
        Form1->Button14->click();
        EXPECT_EQ(Form1->scrollExtent(), QSize(Form1->clientWidth(), Form1->clientHeight()));
        Form1->Button14->click();
        entrytest::workItems({"電灯設備工事"});
        entrytest::currentItem(1);
        Form1->Button13->click(); // the material menu
        EXPECT_TRUE(Form1->Panel9->visible());
        EXPECT_EQ(Form1->scrollExtent(), QSize(Form1->clientWidth(), Form1->clientHeight()));
    }
    for (QSize screen : {QSize(1024, 768), QSize(1366, 768)}) {
        SCOPED_TRACE(screen.width());
        kit::App app({.screen = screen});
        const QRect shown = Form1->shownRect();
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(shown));
        // The window fits; on a screen narrower than the toolbar its client scrolls.
        EXPECT_GE(Form1->scrollExtent().width(), Form1->clientWidth());
        const bool sideways = screen.width() < 1366;
        // The registration screen and its closing buttons are reachable.
        Form1->Button14->click();
        app.processEvents();
        ASSERT_TRUE(Form1->GroupBox1->visible());
        const QSize extent = Form1->scrollExtent();
        for (const char *name : {"Button3", "Button119"}) {
            ui::Control *close = Form1->find(name);
            QRect r(inClient(close), QSize(close->width(), close->height()));
            EXPECT_TRUE(QRect(QPoint(0, 0), extent).contains(r)) << name;
            for (ui::Control *p = close->parent(); p; p = p->parent())
                EXPECT_TRUE(parentRect(*Form1, p).contains(rectIn(p)) || !p->parent())
                    << name << " in " << p->name().toStdString();
        }
        // Every control of the main window can be scrolled to.
        for (bool registration : {true, false}) {
            if (!registration) Form1->Button14->click();
            for (ui::Control *c : shownControls(*Form1)) {
                if (dynamic_cast<ui::Panel *>(c)) continue;
                const QRect r(inClient(c), QSize(c->width(), c->height())), area = visibleArea(*Form1, c, true);
                EXPECT_TRUE(area.contains(r)) << c->name().toStdString() << " at " << r.x() << "," << r.y() << " "
                                              << r.width() << "x" << r.height() << " outside " << area.x() << ","
                                              << area.y() << " " << area.width() << "x" << area.height();
            }
        }
        // Sideways only: the lower bar stands above the horizontal scroll bar,
        // and nothing scrolls up and down.
        app.processEvents();
        auto *area = Form1->window()->findChild<QScrollArea *>();
        ASSERT_TRUE(area);
        EXPECT_EQ(Form1->horizontalBarHeight() > 0, sideways);
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
        QWidget *lower = Form1->Panel35->widget();
        ASSERT_TRUE(lower->isVisible());
        const QRect r(lower->mapTo(area->viewport(), QPoint(0, 0)), lower->size());
        EXPECT_LE(r.bottom(), area->viewport()->rect().bottom());
        if (sideways) EXPECT_LE(r.bottom() + area->horizontalScrollBar()->height(), area->height());
        // A secondary window centred on the wider main window still lies on the screen.
        Form4->centerOn(*Form1);
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(Form4->shownRect()));
    }
}

// Every secondary window opens inside the screen and shows all it holds
// without scrolling, on the small screens too.
TEST(Design, EveryWindowFitsTheScreenItOpensOn) {
    for (QSize screen : {QSize(1024, 768), QSize(1280, 1024), QSize(1366, 768)}) {
        SCOPED_TRACE(screen.width());
        kit::App app({.screen = screen});
        for (ui::Form *f : ui::allForms()) {
            if (f == Form1) continue;
            SCOPED_TRACE(f->className().toStdString());
            f->show();
            app.processEvents();
            EXPECT_LE(f->width(), screen.width());
            EXPECT_LE(f->height(), screen.height());
            EXPECT_EQ(f->scrollExtent(), QSize(f->clientWidth(), f->clientHeight()));
            for (ui::Control *c : shownControls(*f)) {
                // The calculator's input key waits below its panel (see above).
                if (dynamic_cast<ui::Panel *>(c) || where(*f, c) == "Tdentakukun.Button1") continue;
                const QRect r(inClient(c), QSize(c->width(), c->height()));
                EXPECT_TRUE(visibleArea(*f, c).contains(r)) << c->name().toStdString();
            }
            // The stock form's top bar gives each of its controls a place of its own.
            if (f->className() == "TForm4")
                for (ui::Control *a : shownControls(*f))
                    for (ui::Control *b : shownControls(*f))
                        if (a != b && a->parent() == Form4->Panel59 && b->parent() == a->parent())
                            EXPECT_FALSE(rectIn(a).intersects(rectIn(b)))
                                << a->name().toStdString() << " " << b->name().toStdString();
            f->hide();
        }
    }
}

TEST(Design, PlacementOnTheScreen) {
    const QSize screen(1024, 768);
    struct {
        QRect outer, shown;
    } rows[] = {
        {{100, 50, 600, 400}, {100, 50, 600, 400}},   // fits: where it was put
        {{-107, 10, 1580, 700}, {0, 10, 1024, 700}},  // wider than the screen
        {{900, 600, 300, 300}, {724, 468, 300, 300}}, // over the right and bottom edges
        {{-20, -30, 2000, 2000}, {0, 0, 1024, 768}},  // larger both ways
    };
    for (auto &r : rows) EXPECT_EQ(ui::placeOnScreen(r.outer, screen), r.shown);
}

TEST(Design, FileDialogsRememberTheirFolderPerKindBetweenStarts) {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString kept = kit::tempDir();
    const QString place = kit::tempDir() + "settings";
    QDir().mkpath(place);
    {
        kit::App app;
        app.script.onSave(place + "/mine.kxt");
        Form1->find("Button135")->click(); // save the settings
        app.script.onOpen("");
        Form1->find("Button136")->click(); // open settings: where they were saved
        app.script.onOpen("");
        Form1->Button1->click(); // open an estimate: none used yet
        ASSERT_EQ(app.script.dialogFolders.size(), 3);
        EXPECT_TRUE(app.script.dialogFolders[0] == docs || app.script.dialogFolders[0] == QDir::homePath());
        EXPECT_EQ(QDir(app.script.dialogFolders[1]), QDir(place));
        EXPECT_EQ(app.script.dialogFolders[2], app.script.dialogFolders[0]);
        EXPECT_TRUE(QFile::exists(app.path("sekisan.ini")));
        kit::copyTree(app.folder(), kept);
    }
    kit::App again({.folder = kept});
    again.script.onOpen("");
    Form1->find("Button136")->click();
    ASSERT_EQ(again.script.dialogFolders.size(), 1);
    EXPECT_EQ(QDir(again.script.dialogFolders[0]), QDir(place));
}

// The folder a file dialog remembers is written into sekisan.ini through the
// program's writer: a read-only file is left as it is, any other keeps its
// mode and its other settings, and nothing is left beside it.
TEST(Design, TheRememberedFolderIsWrittenThroughTheWriter) {
    kit::App app;
    const QString ini = app.path("sekisan.ini");
    const auto modeOf = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(ini).constData(), &st);
        return st.st_mode & 07777;
    };
    const struct {
        const char *what;
        mode_t mode;
        bool written;
    } cases[] = {{"read-only", 0444, false}, {"shared with the group", 0640, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = "[installation]\nClientCostSheet=0\n";
        QFile::remove(ini);
        kit::writeFileBytes(ini, before);
        ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), c.mode), 0);
        const QString place = kit::tempDir() + "settings";
        QDir().mkpath(place);
        app.script.onSave(place + "/mine.kxt");
        Form1->find("Button135")->click(); // save the settings
        EXPECT_EQ(modeOf(), c.mode);
        if (c.written) {
            const QSettings read(ini, QSettings::IniFormat);
            EXPECT_EQ(read.value("installation/ClientCostSheet").toString(), "0");
            EXPECT_EQ(QDir(read.value("folders/kxt").toString()), QDir(place));
        } else {
            EXPECT_EQ(kit::fileBytes(ini), before);
        }
        const QStringList beside = QDir(app.folder()).entryList({"sekisan*"}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(beside, QStringList{"sekisan.ini"});
    }
}

TEST(Design, AFreshInstallationTaxesAtTenPercent) {
    kit::App app;
    EXPECT_EQ(Form1->Edit51->text(), "10");
    QStringList zeiritu = txt::readLines(app.path("zeiritu.ini"));
    ASSERT_GE(zeiritu.size(), 2);
    EXPECT_EQ(zeiritu[1].trimmed(), "10");
}
