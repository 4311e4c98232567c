// The session the main window stands on: the figures a session without a
// window makes of an estimate file are the window's, and the window's
// changes reach the views through the session's notices.

#include "kit/kit.h"
#include "kit/document.h"
#include "model/line.h"
#include "model/session.h"
#include "session_open.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(Session, TheSheetOfAFileAloneHasTheWindowsTotals) {
    const QString path = kit::fixtures() + "files/windows.kas";
    kit::App app({.args = {path}});
    ASSERT_TRUE(Form1->StringGrid6->visible());
    est::Session alone;
    sessionopen::open(alone, path);
    EXPECT_FALSE(alone.document().sheet().failed);
    EXPECT_EQ(alone.document().sheet().grandTotal, Form1->sougoukei);
    EXPECT_EQ(alone.document().sheet().tax, Form1->syouhizeigaku);
    EXPECT_EQ(Form1->sougoukei, 297000);
}

// A change the window applies goes through the session: the mark is the
// session's, and a listener of the session is told what was written.
TEST(Session, TheWindowsChangesAreTheSessions) {
    kit::App app({.args = {kit::fixtures() + "files/windows.kas"}});
    TForm1 &f = *Form1;
    EXPECT_EQ(&f.doc, &f.session.document());
    kit::setUnsaved(f, false);
    std::vector<est::Notice::Step> told;
    f.session.listen([&told](const est::Notice &n) { told.push_back(n.step); });
    est::Change c;
    c.line(line::Qty, 1, "7");
    c.marksUnsaved = true;
    f.applyChange(c);
    EXPECT_TRUE(f.session.unsaved());
    EXPECT_EQ(f.kidou, 1);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), est::Notice::Step::Apply);
    EXPECT_NE(std::find(told.begin(), told.end(), est::Notice::Step::Reprice), told.end());
    EXPECT_EQ(f.StringGrid1->cell(line::Qty, 1), "7");
}

// The window's own writes are the session's too: a header field and a
// setting written by the window, and the estimate loaded from its file, each
// reach a listener of the session, the load as the whole document.
TEST(Session, TheWindowsLoadAndItsHeaderAndSettingsWritesAreTold) {
    const QString path = kit::fixtures() + "files/windows.kas";
    kit::App app({.args = {path}});
    TForm1 &f = *Form1;
    std::vector<est::Notice> told;
    f.session.listen([&told](const est::Notice &n) {
        told.push_back(n);
        told.back().change = nullptr;
        told.back().repriced = nullptr;
        told.back().built = nullptr;
    });
    auto toldOf = [&](est::Notice::Step step) {
        return std::count_if(told.begin(), told.end(), [step](const est::Notice &n) { return n.step == step; });
    };

    f.writeHeader({{est::HeaderField::project, QStringLiteral("第二工区")}});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].step, est::Notice::Step::Apply);
    EXPECT_EQ(told[0].header, std::vector<est::HeaderField>{est::HeaderField::project});

    told.clear();
    f.writeSettings({{est::SettingField::roumutanka, 21000}});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].settings);
    EXPECT_EQ(f.roumutanka, 21000);

    told.clear();
    f.Filename = path;
    f.Button78Click();
    EXPECT_EQ(toldOf(est::Notice::Step::Load), 1);
    const auto load = std::find_if(told.begin(), told.end(),
                                   [](const est::Notice &n) { return n.step == est::Notice::Step::Load; });
    ASSERT_NE(load, told.end());
    EXPECT_TRUE(load->lines && load->items);
    // The file's header fields came before the lines, each told as written.
    EXPECT_TRUE(std::any_of(told.begin(), load, [](const est::Notice &n) {
        return n.step == est::Notice::Step::Apply &&
               std::count(n.header.begin(), n.header.end(), est::HeaderField::project) == 1;
    }));
    EXPECT_EQ(f.find(QStringLiteral("Edit22"))->text(), f.doc.header().project);
}

// The sheet's failed mark is the document's: a build the window refuses
// marks the sheet failed through the session, and the build that runs
// clears it the same way; a listener is told each.
TEST(Session, TheWindowsSheetMarkIsTold) {
    kit::App app({.args = {kit::fixtures() + "files/windows.kas"}});
    TForm1 &f = *Form1;
    ASSERT_FALSE(f.sheetFailed);
    std::vector<bool> marks;
    f.session.listen([&marks](const est::Notice &n) {
        if (n.step == est::Notice::Step::Apply && n.change && n.change->sheetFailed)
            marks.push_back(*n.change->sheetFailed);
    });

    const QString typed = f.Edit23->text();
    f.Edit23->setText(QStringLiteral("1万"));
    app.script.answer(QStringLiteral("「現場雑費(円)」"));
    f.Button16->click();
    EXPECT_TRUE(f.sheetFailed);
    EXPECT_TRUE(f.doc.sheet().failed);
    EXPECT_EQ(marks, std::vector<bool>{true});

    marks.clear();
    f.Edit23->setText(typed);
    f.Button16->click();
    EXPECT_FALSE(f.sheetFailed);
    // Set as the build begins, cleared once it has run to its end.
    EXPECT_EQ(marks, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.sougoukei, 297000);
}
