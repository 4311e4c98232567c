// The open builds the sheet as the load ends and once more at once, after the
// lines are repriced and put in code order. The first build is cut short where
// the second replaces what it writes; the end state (every grid, field and
// control, the messages and beeps, the file saved afterwards) must be that of
// the two whole builds, which the reference below runs as the open did them.
#include "kit/kit.h"
#include "kit/model/estimate_gen.h"
#include "kit/steps.h"

#include "model/line.h"
#include "model/workitems.h"
#include "files/estimate_file.h"
#include "files/open_save_form1.h"
#include "platform/commatext.h"
#include "platform/textfile.h"
#include "sheet/build.h"

#include <QFile>
#include <functional>
#include <map>
#include <gtest/gtest.h>

namespace {

namespace kas = files::kas;

using State = std::map<QString, QString>;

QString gridText(const ui::StringGrid &g) {
    QString t = QStringLiteral("%1x%2 at %3,%4 top %5\n")
                    .arg(g.rowCount())
                    .arg(g.colCount())
                    .arg(g.col())
                    .arg(g.row())
                    .arg(g.topRow());
    for (int r = 0; r < g.rowCount(); ++r) t += g.rowCells(r).join(u'\x1f') + u'\n';
    return t;
}

QString controlText(const ui::Control &c) {
    QStringList v;
    v << QString::number(c.visible()) << QString::number(c.enabled()) << QString::number(c.tag) << c.caption()
      << c.text() << c.color().name() << c.fontColor().name() << QString::number(c.fontSize())
      << QString::number(c.fontBold()) << QString::number(c.left()) << QString::number(c.top())
      << QString::number(c.width()) << QString::number(c.height());
    if (auto *b = dynamic_cast<const ui::CheckBox *>(&c)) v << QString::number(b->checked());
    if (auto *b = dynamic_cast<const ui::RadioButton *>(&c)) v << QString::number(b->checked());
    return v.join(u'|');
}

State take(kit::App &app) {
    State s;
    for (ui::Form *form : ui::allForms())
        for (ui::Control *c : form->controls()) {
            const QString key = form->className() + "." + c->name();
            if (auto *g = dynamic_cast<ui::StringGrid *>(c)) s[key + ".cells"] = gridText(*g);
            s[key] = controlText(*c);
        }
    const TForm1 &f = *Form1;
    QStringList v;
    v << QString::number(f.st1count) << QString::number(f.tree_count) << QString::number(f.irow1)
      << QString::number(f.irow2) << QString::number(f.pagisu) << QString::number(f.sougoukei, 'g', 17)
      << QString::number(f.syouhizeigaku, 'g', 17) << QString::number(f.buttonsw) << QString::number(f.nodrow)
      << f.koumokumei << QString::number(f.kidou) << QString::number(f.sheetFailed) << QString::number(f.ux6)
      << QString::number(f.uy6) << f.Filename << f.caption();
    // The marks kept beside the controls.
    v << QString::number(f.sheetBottomRow) << QString::number(f.priceConflictRow) << QString::number(f.labelItemRow)
      << QString::number(f.fileOpening) << QString::number(f.doc.settings().copperManual) << QString::number(f.sheetKeptShown)
      << QString::number(f.lastUsableStep) << QString::number(f.pickListPhrases);
    if (Form2.made()) v << QString::number(Form2->insertsLine) << QString::number(Form2->editsLine);
    s["fields"] = v.join(u'|');
    s["shown"] = app.script.shown.join(u'\n');
    s["beeps"] = QString::number(app.script.beeps);
    const QString saved = kit::tempDir() + "saved.kas";
    app.script.onSave(saved);
    Form1->Button2->click();
    QFile file(saved);
    s["saved"] = file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex()) : QString();
    return s;
}

// The open as it built the sheet twice in full.
void openWithTwoWholeBuilds(TForm1 &f, const QString &path) {
    kas::Estimate est = files::readEstimateFile(path);
    f.Button12->click();
    f.fileOpening = true;
    f.Filename = path;
    if (f.CheckBox17->checked()) f.CheckBox17->setChecked(false);
    files::loadEstimate(f, std::move(est));
    f.Button16->click();
    f.ux6 = 1;
    f.uy6 = 1;
    f.fileOpening = false;
}

// The load of "読込" with the sheet the view to restore (as at start-up with
// a file named), as it built the sheet twice in full: the view restored, then
// the build that ends the load.
void loadWithTwoWholeBuilds(TForm1 &f, const QString &path) {
    kas::Estimate est = files::readEstimateFile(path);
    f.buttonsw = 2;
    f.Filename = path;
    files::loadEstimate(f, std::move(est));
}

// A generated estimate with header cells and lines changed.
struct Case {
    const char *name;
    std::vector<std::pair<QString, QString>> header; // control, cell text
    std::function<void(QStringList &lines)> change;  // the file's lines
    std::function<void(kit::App &)> expect;          // dialogs each open will show
    int wholeBuilds;                                 // of the new open
    std::function<void(TForm1 &)> then;              // checks of the state the new open leaves
    bool reload = false;                             // "読込" after the open
    int startBuilds = 2;                             // of the load that restores the sheet
    int savedBuilds = 1;                             // the same of the estimate saved after an open
    bool changedAfterSave = false;                   // `change` made to that saved estimate
};

// The first two lines of the file that match(a, b); `change` edits the second.
void changeSecondOfPair(QStringList &lines, const std::function<bool(const QStringList &, const QStringList &)> &match,
                        const std::function<void(QStringList &)> &change) {
    std::vector<std::pair<int, QStringList>> seen;
    for (int k = 0; k < int(lines.size()); ++k) {
        QStringList cells = kas::cellsOf(lines[k]);
        if (cells.size() != kas::Cells || cells[line::InputNo].isEmpty() || cells[line::Name].isEmpty()) continue;
        for (const auto &[at, other] : seen)
            if (match(other, cells)) {
                change(cells);
                lines[k] = txt::commaText(cells);
                return;
            }
        seen.emplace_back(k, cells);
    }
    FAIL() << "no such pair of lines";
}

// Two materials of different prices made one material of its own, the one
// pair of the estimate whose prices differ.
void priceApart(QStringList &lines) {
    auto material = [](const QStringList &a) {
        return a[line::Kind] == line::kNormal && a[line::Unit] != "式" && a[line::C] != "301" && a[line::C] != "302";
    };
    int first = -1;
    for (int k = 0; k < int(lines.size()); ++k) {
        QStringList cells = kas::cellsOf(lines[k]);
        if (cells.size() != kas::Cells || cells[line::InputNo].isEmpty() || !material(cells)) continue;
        if (first < 0) {
            first = k;
            continue;
        }
        QStringList a = kas::cellsOf(lines[first]);
        if (a[line::Price] == cells[line::Price]) continue;
        a[line::Spec2] = "試験用";
        for (int c : {2, 3, 4, 7, 8, 9, 13, 14, 15}) cells[c] = a[c];
        lines[first] = txt::commaText(a);
        lines[k] = txt::commaText(cells);
        return;
    }
    FAIL() << "no two prices";
}

QString writeCase(const Case &c) {
    QStringList lines =
        gen::estimateFile({.lines = 400, .items = 24, .headerFile = kit::fixtures() + "files/windows.kas"});
    for (const auto &[control, text] : c.header) {
        bool found = false;
        for (const kas::HeaderCell &h : kas::headerCells())
            if (h.control == control) {
                QStringList cells = kas::cellsOf(lines[h.line]);
                cells[h.cell] = text;
                lines[h.line] = txt::commaText(cells);
                found = true;
            }
        EXPECT_TRUE(found) << control.toStdString();
    }
    if (c.change) c.change(lines);
    const QString path = kit::tempDir() + c.name + ".kas";
    txt::writeLines(path, lines);
    return path;
}

// Where two states' texts part: the first line that differs, in each.
std::string difference(const QString &was, const QString &now) {
    const QStringList a = was.split(u'\n'), b = now.split(u'\n');
    for (qsizetype k = 0; k < std::max(a.size(), b.size()); ++k)
        if (a.value(k) != b.value(k))
            return QStringLiteral("line %1: \"%2\" now \"%3\"").arg(k).arg(a.value(k).left(300), b.value(k).left(300)).toStdString();
    return {};
}

// The case's estimate as the program saves it once opened: its lines in
// code order, priced.
// (A change made after the save: `changedAfterSave`.)
QString savedCase(const Case &c) {
    const QString path = kit::tempDir() + c.name + "-saved.kas";
    {
        kit::App app;
        if (c.expect) c.expect(app);
        Case unchanged = c;
        if (c.changedAfterSave) unchanged.change = nullptr;
        app.script.onOpen(writeCase(unchanged));
        Form1->Button1->click();
        app.script.onSave(path);
        Form1->Button2->click();
    }
    if (c.changedAfterSave) {
        QStringList lines = txt::readLines(path);
        c.change(lines);
        txt::writeLines(path, lines);
    }
    return path;
}

// How the estimate comes in: "開く", or "読込" with the sheet the view to restore.
enum class Way { Open, StartUp };

State run(const Case &c, const QString &path, bool twoWhole, int &wholeBuilds, Way way = Way::Open) {
    kit::App app;
    TForm1 &f = *Form1;
    wholeBuilds = 0;
    const auto probe = f.stepProbe;
    kit::onStep(f, TForm1::Step::Sheet, [&wholeBuilds](const kit::Run &run) {
        ++wholeBuilds;
        run();
    });
    if (c.expect) c.expect(app);
    if (way == Way::StartUp) {
        if (twoWhole) loadWithTwoWholeBuilds(f, path);
        else {
            f.buttonsw = 2;
            f.Filename = path;
            f.Button78->click();
        }
    } else if (twoWhole) openWithTwoWholeBuilds(f, path);
    else {
        app.script.onOpen(path);
        f.Button1->click();
    }
    if (c.reload) {
        if (c.expect) c.expect(app);
        f.Button78->click();
    }
    f.stepProbe = probe;
    if (!twoWhole && c.then) c.then(f);
    return take(app);
}

std::vector<Case> openCases() {
    auto sharedName = [](QStringList &l) {
        changeSecondOfPair(
            l,
            [](const QStringList &a, const QStringList &b) {
                return a[line::Name] == b[line::Name] && a[line::C] != "301" && a[line::Kind] == line::kNormal;
            },
            [](QStringList &c) { c[line::C] = "301"; });
    };
    auto conflictAnswers = [](kit::App &app) {
        for (int k = 0; k < 2; ++k) app.script.answer("同名の材料で単価違い", ui::mbYes);
    };
    return {
        {.name = "plain",
         .wholeBuilds = 1,
         .then =
             [](TForm1 &f) {
                 EXPECT_FALSE(f.sheetFailed);
                 EXPECT_TRUE(f.StringGrid6->visible());
             }},
        // The class display goes off at the first annotation line, which the
        // code order puts after lines of its item.
        {.name = "classes",
         .header = {{"CheckBox1", "1"}},
         .change =
             [](QStringList &lines) {
                 for (QString &l : lines) {
                     QStringList c = kas::cellsOf(l);
                     if (c.size() == kas::Cells && c[line::Kind] == line::kAnnotation) c[line::C] = "299";
                     l = txt::commaText(c);
                 }
             },
         .wholeBuilds = 1},
        // The social-insurance amount is larger than the overhead: the note instead of the line.
        {.name = "social-too-large",
         .header = {{"Edit57", "95"}},
         .wholeBuilds = 1,
         .then =
             [](TForm1 &f) {
                 EXPECT_TRUE(f.Panel94->visible());
                 EXPECT_TRUE(f.RadioButton4->checked());
             }},
        {.name = "social-note", .header = {{"RadioButton3", "0"}}, .wholeBuilds = 1},
        // Like rows of one name, one of them labour: the social-insurance base
        // may depend on the order of the lines; with the line carved out, both builds.
        {.name = "labour-code-shared", .change = sharedName, .wholeBuilds = 2},
        {.name = "labour-code-shared-no-social",
         .header = {{"CheckBox20", "0"}},
         .change = sharedName,
         .wholeBuilds = 1},
        {.name = "duplicate-price", .change = priceApart, .expect = conflictAnswers, .wholeBuilds = 2},
        {.name = "bad-site-amount",
         .header = {{"Edit23", "x"}},
         .expect =
             [](kit::App &app) {
                 for (int k = 0; k < 2; ++k) app.script.answer("現場雑費(円)");
             },
         .wholeBuilds = 2},
        {.name = "step-reset", .header = {{"ComboBox35", "0"}}, .wholeBuilds = 2},
        {.name = "reload", .wholeBuilds = 3, .reload = true},
    };
}

} // namespace

TEST(OpenBuild, EndsAsTwoWholeBuildsDid) {
    const std::vector<Case> cases = openCases();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeCase(c);
        int oldBuilds = 0, newBuilds = 0;
        const State before = run(c, path, true, oldBuilds);
        const State now = run(c, path, false, newBuilds);
        EXPECT_EQ(newBuilds, c.wholeBuilds);
        for (const auto &[key, value] : before) {
            auto it = now.find(key);
            ASSERT_NE(it, now.end()) << key.toStdString();
            EXPECT_EQ(it->second.toStdString(), value.toStdString()) << key.toStdString() << " differs";
        }
    }
}

// "読込" with the sheet the view to restore (as at start-up with a file
// named) shows the sheet as the view restored and builds again as the load
// ends: where the sheet shown stands (nothing the load did after its view
// changed what it reads), it is not built or shown a second time. The end
// state is that of the two whole builds; the cases of the open, and a load
// whose passes after the view write lines.
TEST(OpenBuild, LoadShowingTheSheetEndsAsTwoWholeBuildsDid) {
    std::vector<Case> cases;
    // (A setting that stops the build is left out: the load keeps the lines
    // the check priced, which the builds that stop never price.)
    for (const Case &c : openCases())
        if (std::string(c.name) != "bad-site-amount") cases.push_back(c);
    for (Case &c : cases) {
        const std::string name = c.name;
        // The first build showed no sheet: the whole view at its line.
        if (name == "duplicate-price") c.savedBuilds = 2;
        // Each "読込" once.
        if (name == "reload") c.startBuilds = 4, c.savedBuilds = 2;
    }
    // As generated (the plain case), the lines are out of code order: the
    // sheet the view shows is built again from them in code order (not the
    // check's), and both builds run (startBuilds). As saved, they are in code
    // order.
    // A work item whose code is not its row: the renumbering after the view
    // writes it, and the lines are built again.
    cases.push_back({.name = "stale-item-code",
                     .change =
                         [](QStringList &lines) {
                             QStringList c = kas::cellsOf(lines[6]); // the first work item
                             c[WorkItem::Code] = "99";
                             lines[6] = txt::commaText(c);
                         },
                     .wholeBuilds = 1,
                     .savedBuilds = 2,
                     .changedAfterSave = true});
    for (const Case &c : cases)
        for (const bool saved : {false, true}) {
            if (!saved && std::string(c.name) != "plain") continue;
            SCOPED_TRACE(std::string(c.name) + (saved ? ", saved" : ""));
            const QString path = saved ? savedCase(c) : writeCase(c);
            int oldBuilds = 0, newBuilds = 0;
            Case run1 = c;
            if (saved) run1.then = nullptr; // of the estimate as generated
            const State before = run(run1, path, true, oldBuilds, Way::StartUp);
            const State now = run(run1, path, false, newBuilds, Way::StartUp);
            EXPECT_EQ(oldBuilds, !c.reload ? 2 : saved ? 3 : 4);
            EXPECT_EQ(newBuilds, saved ? c.savedBuilds : c.startBuilds);
            for (const auto &[key, value] : before) {
                auto it = now.find(key);
                ASSERT_NE(it, now.end()) << key.toStdString();
                EXPECT_TRUE(it->second == value) << key.toStdString() << " differs: " << difference(value, it->second);
            }
        }
}

// The open builds the sheet once: the check of its figures builds the whole
// sheet of the estimate about to be loaded, and the open shows that sheet.
// "開く", and "読込" with the sheet shown (as at start-up with a file named),
// whose load shows the sheet once too; a build asked for after the open runs.
// The lines are priced once too: the recalculations of the load find them
// priced by the check.
TEST(OpenBuild, BuildsTheSheetOnce) {
    // An estimate as the program saves it: its lines in code order, priced.
    const QString path = kit::tempDir() + "once-saved.kas";
    {
        kit::App app;
        app.script.onOpen(writeCase({.name = "once"}));
        Form1->Button1->click();
        app.script.onSave(path);
        Form1->Button2->click();
    }
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "reload" : "open");
        kit::App app;
        TForm1 &f = *Form1;
        int steps = 0, pricedAgain = 0;
        kit::onStep(f, TForm1::Step::Sheet, [&steps](const kit::Run &run) {
            ++steps;
            run();
        });
        const int listener = f.session.listen([&pricedAgain](const est::Notice &n) {
            if (n.repriced) pricedAgain += n.repriced->pricedInFull + n.repriced->labourRepriced;
        });
        const sheet::BuildCounts before = sheet::buildsRun();
        if (reload) {
            f.buttonsw = 2;
            f.Filename = path;
            f.Button78->click();
        } else {
            app.script.onOpen(path);
            f.Button1->click();
        }
        const sheet::BuildCounts opened = sheet::buildsRun();
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(opened.first - before.first, 1u);
        EXPECT_EQ(opened.whole - before.whole, 1u);
        EXPECT_FALSE(f.sheetFailed);
        EXPECT_TRUE(f.StringGrid6->visible());
        EXPECT_GT(f.sougoukei, 0);
        EXPECT_EQ(pricedAgain, 0);
        f.session.unlisten(listener);

        f.Button16->click();
        const sheet::BuildCounts again = sheet::buildsRun();
        EXPECT_EQ(again.first - opened.first, 1u);
        EXPECT_EQ(again.whole - opened.whole, 1u);
    }
}
