// The session the main window stands on: the figures a session without a
// window makes of an estimate file are the window's, and the window's
// changes reach the views through the session's notices.

#include "kit/kit.h"
#include "model/line.h"
#include "model/session.h"
#include "session_open.h"

#include <gtest/gtest.h>

TEST(Session, TheSheetOfAFileAloneHasTheWindowsTotals) {
    const QString path = kit::fixtures() + "files/windows.kas";
    kit::App app({.args = {path}});
    ASSERT_TRUE(Form1->StringGrid6->visible());
    est::Session alone;
    sessionopen::open(alone, path);
    EXPECT_FALSE(alone.document().sheet.failed);
    EXPECT_EQ(alone.document().sheet.grandTotal, Form1->sougoukei);
    EXPECT_EQ(alone.document().sheet.tax, Form1->syouhizeigaku);
    EXPECT_EQ(Form1->sougoukei, 297000);
}

// A change the window applies goes through the session: the mark is the
// session's, and a listener of the session is told what was written.
TEST(Session, TheWindowsChangesAreTheSessions) {
    kit::App app({.args = {kit::fixtures() + "files/windows.kas"}});
    TForm1 &f = *Form1;
    EXPECT_EQ(&f.doc, &f.session.document());
    std::vector<est::Notice::Step> told;
    f.session.listen([&told](const est::Notice &n) { told.push_back(n.step); });
    f.kidou = 0;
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
