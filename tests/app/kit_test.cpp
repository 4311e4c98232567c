// The test kit itself: what a test may rely on when it starts the program.
#include "kit/kit.h"
#include "platform/system.h"
#include "platform/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <memory>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
// The start-up (run by the kit's main as by the program's) gives the heap a
// room of 1 GiB that asks for 2 MiB pages, and the heap keeps it while the
// room is unused: the rows of a large estimate fault in 2 MiB at a time.
TEST(StartUp, TheHeapKeepsARoomOfLargePages) {
    QFile thp(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!thp.open(QIODevice::ReadOnly) || thp.readAll().contains("[never]")) GTEST_SKIP() << "no large pages";
    auto advised = [] {
        QFile maps(QStringLiteral("/proc/self/smaps"));
        if (!maps.open(QIODevice::ReadOnly)) return qint64(-1);
        qint64 kib = 0, size = 0;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            if (line.startsWith("Size:")) size = line.mid(5).simplified().split(' ').value(0).toLongLong();
            else if (line.startsWith("VmFlags:") && line.mid(8).simplified().split(' ').contains("hg")) kib += size;
        }
        return kib;
    };
    EXPECT_GE(advised(), 960 * 1024);
    {
        // Blocks taken and given back again leave the room as it was.
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 2000; ++i) blocks.emplace_back(new char[64 * 1024]);
    }
    EXPECT_GE(advised(), 960 * 1024);
}
#endif

TEST(Kit, EnvironmentIsInjectedAndTheProgramFolderIsFresh) {
    QString first;
    {
        kit::App app({.today = QDate(2019, 4, 30), .screen = {1280, 1024}});
        EXPECT_EQ(ui::svc().today(), QDate(2019, 4, 30));
        EXPECT_EQ(ui::svc().screenSize(), QSize(1280, 1024));
        EXPECT_EQ(ui::svc().osVersion(), 0);
        first = app.folder();
        EXPECT_TRUE(first.endsWith('/'));
        EXPECT_EQ(sys::programFolder(), first);
        EXPECT_TRUE(QFileInfo(first).isDir());
        QFile f(app.path("scratch.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFileInfo::exists(first)) << "the program folder of a test is removed after it";
    kit::App app;
    EXPECT_NE(app.folder(), first);
    EXPECT_FALSE(QFileInfo::exists(app.path("scratch.txt")));
}

TEST(Kit, UnexpectedDialogsAndUnmetExpectationsFailTheTest) {
    kit::App app;
    EXPECT_NONFATAL_FAILURE(ui::svc().showMessage("予期しない通知"), "unexpected dialog");
    EXPECT_NONFATAL_FAILURE(Form3->showModal(), "unexpected modal form: TForm3");
    EXPECT_NONFATAL_FAILURE(Form1->PopupMenu1->popup(0, 0), "unexpected popup menu PopupMenu1");
}

TEST(Kit, AnExpectationNeverMetFailsTheTestAtTheEnd) {
    EXPECT_NONFATAL_FAILURE(
        {
            kit::App app;
            app.script.answer("来ないダイアログ", ui::mbYes);
        },
        "expected dialog never shown: 来ないダイアログ");
    EXPECT_NONFATAL_FAILURE(
        {
            kit::App app;
            app.script.onModal("TForm2", [](ui::Form &) { return ui::mrOk; });
        },
        "expected modal form never shown: TForm2");
    EXPECT_EQ(ui::allForms().size(), 0) << "every window is gone after a test";
}

TEST(Kit, ErrorEscapingAHandlerIsShownAsTheStandardMessage) {
    kit::App app;
    Form1->PopupMenu1->items().front()->onClick = [] { txt::toReal("abc"); };
    app.script.expectError("'abc' は有効な数値ではありません。");
    ui::dispatch([] { Form1->PopupMenu1->items().front()->click(); });
    EXPECT_EQ(app.script.errors, QStringList{"'abc' は有効な数値ではありません。"});
    // One the test did not expect fails it.
    EXPECT_NONFATAL_FAILURE(ui::dispatch([] { txt::toInt("1.5"); }),
                            "unexpected error: '1.5' は有効な整数値ではありません。");
}

TEST(Kit, ScriptedModalFormAndPopup) {
    kit::App app;
    QStringList log;
    ui::MenuItem *item = Form1->PopupMenu1->items().front();
    item->onClick = [&] { log << "command"; };
    app.script.onPopup(item->name());
    Form1->PopupMenu1->popup(10, 10);
    log << "after popup";
    app.processEvents();
    EXPECT_EQ(log, (QStringList{"after popup", "command"}));

    app.script.onModal("TForm3", [&](ui::Form &f) {
        log << "modal " + f.caption();
        f.setModalResult(ui::mrOk);
        return ui::mrNone;
    });
    EXPECT_EQ(Form3->showModal(), ui::mrOk);
    EXPECT_EQ(log.last(), "modal 数値フォーム");
    EXPECT_FALSE(Form3->visible());
}
