// Windows and the services behind them: resize and close events, modal forms
// through the script, queued popup commands, errors escaping handlers.
#include "kit/kit.h"
#include "platform/form.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace {

struct Forms : ::testing::Test {
    kit::Script script;
    std::unique_ptr<ui::Form> form;

    void SetUp() override {
        ui::setServices(&script);
        form = std::make_unique<ui::Form>("TBare", "bare");
    }
    void TearDown() override {
        form.reset();
        script.verifyDone();
        ui::setServices(nullptr);
    }
};

} // namespace

TEST_F(Forms, ResizeRunsOncePerSizeChange) {
    QList<QSize> seen;
    form->onResize = [&] { seen << QSize(form->width(), form->height()); };
    form->setBounds(10, 10, 500, 400);
    form->setBounds(20, 30, 500, 400); // moved only
    form->setWidth(600);
    form->setWidth(600);
    form->setClientSize(300, 200);
    EXPECT_EQ(seen, (QList<QSize>{{500, 400}, {600, 400}, {300 + ui::kFrameWidth, 200 + ui::kFrameHeight}}));
    EXPECT_EQ(form->clientWidth(), 300);
    EXPECT_EQ(form->clientHeight(), 200);
    // The first showing reports the size once; the window system's own
    // events and later showings report nothing more.
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(seen.size(), 4);
    form->hide();
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(seen.size(), 4);
    form->setHeight(500);
    QApplication::processEvents();
    EXPECT_EQ(seen.size(), 5);
    EXPECT_EQ(seen.last(), QSize(300 + ui::kFrameWidth, 500));
    EXPECT_EQ(form->left(), 20);
    EXPECT_EQ(form->top(), 30);
}

TEST_F(Forms, CloseMayBeRefused) {
    bool allow = false;
    int closed = 0;
    form->onCloseQuery = [&](bool &can) { can = allow; };
    form->onClosed = [&] { ++closed; };
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->visible());
    EXPECT_EQ(closed, 0);
    // The window's own close button asks the same question.
    EXPECT_FALSE(form->window()->close());
    EXPECT_TRUE(form->visible());
    allow = true;
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(closed, 1);
}

TEST_F(Forms, ShowModalGoesThroughTheScript) {
    int activations = 0;
    auto main = std::make_unique<ui::Form>("TMain", "main");
    ui::setMainForm(main.get());
    main->onActivate = [&] { ++activations; };
    auto *ok = form->make<ui::Button>("OK", "Form", 0, 0, 50, 20, "OK");
    ok->onClick = [this] { form->setModalResult(ui::mrOk); };
    bool wasVisible = false;
    script.onModal("TBare", [&](ui::Form &f) {
        wasVisible = f.visible() && f.inModal();
        f.findAs<ui::Button>("OK")->click();
        return ui::mrCancel; // the modal result set by the form wins
    });
    EXPECT_EQ(form->showModal(), ui::mrOk);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(form->visible());
    EXPECT_FALSE(form->inModal());
    EXPECT_EQ(activations, 1) << "the main window is activated again after a modal form";
    EXPECT_EQ(script.modalsShown, QStringList{"TBare"});

    // Closed without a result: cancel.
    script.onModal("TBare", [](ui::Form &f) {
        f.close();
        return ui::mrNone;
    });
    EXPECT_EQ(form->showModal(), ui::mrCancel);

    // One the test did not expect fails it and returns cancel.
    int r = 0;
    EXPECT_NONFATAL_FAILURE(r = form->showModal(), "unexpected modal form: TBare");
    EXPECT_EQ(r, ui::mrCancel);
    ui::setMainForm(nullptr);
}

TEST_F(Forms, PositionCentred) {
    script.screen = QSize(1280, 1024);
    form->setBounds(0, 0, 400, 300);
    form->position = ui::Position::ScreenCenter;
    form->show();
    EXPECT_EQ(form->left(), 440);
    EXPECT_EQ(form->top(), 362);
    ui::Form other("TOther", "other");
    other.setBounds(100, 100, 200, 100);
    other.centerOn(*form);
    EXPECT_EQ(other.left(), 540);
    EXPECT_EQ(other.top(), 462);
}

TEST_F(Forms, PopupCommandRunsAfterTheCodeThatOpenedIt) {
    QStringList log;
    auto *menu = form->make<ui::PopupMenu>("PopupMenu1", "Form", 0, 0, 0, 0, "");
    auto *a = form->make<ui::MenuItem>("N1", "PopupMenu1", 0, 0, 0, 0, "切り取り");
    form->make<ui::MenuItem>("N2", "PopupMenu1", 0, 0, 0, 0, "-");
    auto *b = form->make<ui::MenuItem>("N3", "PopupMenu1", 0, 0, 0, 0, "貼り付け");
    a->onClick = [&] { log << "N1"; };
    b->onClick = [&] { log << "N3"; };
    menu->onPopup = [&] { log << "popup"; };
    ASSERT_EQ(menu->items().size(), 3u);
    EXPECT_TRUE(menu->items()[1]->isSeparator());

    script.onPopup("N3");
    menu->popup(100, 100);
    log << "after popup()";
    EXPECT_EQ(log, (QStringList{"popup", "after popup()"}));
    QApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"popup", "after popup()", "N3"}));

    // Nothing chosen: nothing runs.
    log.clear();
    script.onPopup("");
    menu->popup(0, 0);
    QApplication::processEvents();
    EXPECT_EQ(log, QStringList{"popup"});

    // A command whose window is gone does not run.
    script.onPopup("N1");
    menu->popup(0, 0);
    form.reset();
    log.clear();
    QApplication::processEvents();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Forms, ErrorsEscapingAHandlerAreShownAndEndOnlyThatHandler) {
    struct Case {
        const char *what;
        std::function<void()> handler;
        QString shown;
    };
    const Case cases[] = {
        {"conversion error", [] { throw txt::ConvertError("'abc' は有効な数値ではありません。"); },
         "'abc' は有効な数値ではありません。"},
        {"file error", [] { throw txt::FileError("ファイル a.kas を開けません。"); }, "ファイル a.kas を開けません。"},
        {"out of range",
         [] {
             std::vector<int> v;
             (void)v.at(3);
         },
         "範囲"},
        {"not a std::exception", [] { throw 42; }, "エラー"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script.errors.clear();
        script.expectError(c.shown);
        bool after = false;
        ui::dispatch([&] {
            c.handler();
            after = true;
        });
        EXPECT_FALSE(after);
        ASSERT_EQ(script.errors.size(), 1);
        EXPECT_TRUE(script.errors[0].contains(c.shown)) << script.errors[0].toStdString();
    }
    // Non-Japanese library texts are not shown as they are.
    EXPECT_FALSE(script.errors[0].contains("vector"));
}

TEST_F(Forms, UnexpectedDialogsFailTheTest) {
    EXPECT_NONFATAL_FAILURE(ui::svc().showMessage("予期しない通知"), "unexpected dialog: 予期しない通知");
    int r = 0;
    EXPECT_NONFATAL_FAILURE(
        r = ui::svc().messageDlg("保存しますか？", ui::DlgType::Confirmation, {ui::mbYes, ui::mbNo}),
        "unexpected dialog");
    EXPECT_EQ(r, ui::mbNo);
    EXPECT_NONFATAL_FAILURE(
        r = ui::svc().messageBox("続けますか", "情報", ui::MsgButtons::YesNoCancel, ui::MsgIcon::Question),
        "unexpected dialog");
    EXPECT_EQ(r, ui::mbCancel);
    ui::SaveDialog save("SaveDialog1");
    bool chosen = true;
    EXPECT_NONFATAL_FAILURE(chosen = save.execute(), "unexpected save dialog");
    EXPECT_FALSE(chosen);
    EXPECT_NONFATAL_FAILURE(ui::svc().showError("壊れた"), "unexpected error: 壊れた");
    // An answer waits for the dialog whose text holds it; one never shown fails too.
    script.answer("上書き", ui::mbYes);
    EXPECT_NONFATAL_FAILURE(ui::svc().showMessage("別の通知"), "expected: 上書き");
    EXPECT_EQ(ui::svc().messageDlg("上書きしますか？", ui::DlgType::Confirmation, {ui::mbYes, ui::mbNo}), ui::mbYes);
    script.answer("来ない");
    EXPECT_NONFATAL_FAILURE(script.verifyDone(), "expected dialog never shown: 来ない");
    EXPECT_EQ(script.shown.size(), 6);
}

TEST_F(Forms, ActivationRunsOncePerShowingAndAfterAModalForm) {
    auto main = std::make_unique<ui::Form>("TMain", "main");
    ui::setMainForm(main.get());
    int mainActivations = 0, formActivations = 0;
    main->onActivate = [&] { ++mainActivations; };
    form->onActivate = [&] { ++formActivations; };
    main->show();
    QApplication::processEvents();
    EXPECT_EQ(mainActivations, 1);
    script.onModal("TBare", [&](ui::Form &f) {
        QApplication::processEvents();
        f.setModalResult(ui::mrOk);
        return ui::mrOk;
    });
    form->showModal();
    EXPECT_EQ(formActivations, 1);
    EXPECT_EQ(mainActivations, 2);
    QApplication::processEvents();
    EXPECT_EQ(formActivations, 1);
    EXPECT_EQ(mainActivations, 2);
    // A modal form opened from a modeless window gives the activation back to that window.
    ui::Form options("TOptions", "options");
    int optionActivations = 0;
    options.onActivate = [&] { ++optionActivations; };
    options.show();
    EXPECT_EQ(optionActivations, 1);
    script.onModal("TBare", [](ui::Form &f) {
        f.setModalResult(ui::mrOk);
        return ui::mrOk;
    });
    form->showModal();
    QApplication::processEvents();
    EXPECT_EQ(optionActivations, 2);
    EXPECT_EQ(mainActivations, 2);
    EXPECT_EQ(formActivations, 2);
    options.hide();
    ui::setMainForm(nullptr);
}

// The real services (what the program uses outside tests), driven by timers
// that play the user; a guard timer ends any loop that would otherwise block.
TEST_F(Forms, RealModalLoopWaitAndPopup) {
    ui::Services &real = ui::realServices();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *p = QApplication::activePopupWidget()) p->close();
        for (ui::Form *f : ui::allForms())
            if (f->inModal()) f->setModalResult(3);
    });
    guard.start(5000);

    // A modal form runs a nested loop until its result is set.
    auto *ok = form->make<ui::Button>("OK", "Form", 0, 0, 50, 20, "OK");
    ok->onClick = [this] { form->setModalResult(ui::mrOk); };
    QStringList log;
    QTimer::singleShot(20, [&] {
        log << "in loop";
        ok->click();
    });
    ui::setServices(&real);
    EXPECT_EQ(form->showModal(), ui::mrOk);
    EXPECT_EQ(log, QStringList{"in loop"});
    EXPECT_FALSE(form->visible());
    EXPECT_FALSE(form->inModal());
    // Closed by its window's close button: cancel.
    QTimer::singleShot(20, [&] { form->window()->close(); });
    EXPECT_EQ(form->showModal(), ui::mrCancel);
    ui::setServices(&script);

    // The timed wait waits on a timer and lets the event loop run meanwhile.
    QElapsedTimer t;
    t.start();
    bool ran = false;
    QTimer::singleShot(10, [&] { ran = true; });
    real.wait(100);
    EXPECT_GE(t.elapsed(), 90);
    EXPECT_TRUE(ran);

    // A real popup menu: the user picks the second command with the keyboard.
    form->show();
    auto *menu = form->make<ui::PopupMenu>("PopupMenu1", "Form", 0, 0, 0, 0, "");
    form->make<ui::MenuItem>("N1", "PopupMenu1", 0, 0, 0, 0, "一");
    form->make<ui::MenuItem>("N2", "PopupMenu1", 0, 0, 0, 0, "-");
    auto *n3 = form->make<ui::MenuItem>("N3", "PopupMenu1", 0, 0, 0, 0, "三");
    n3->onClick = [&] { log << "N3"; };
    QTimer::singleShot(50, [] {
        QWidget *p = QApplication::activePopupWidget();
        ASSERT_NE(p, nullptr);
        for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(p, &e);
        }
    });
    ui::setServices(&real);
    menu->popup(100, 100);
    ui::setServices(&script);
    log << "after popup()";
    QApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"in loop", "after popup()", "N3"}));
    EXPECT_TRUE(guard.isActive()) << "a loop had to be ended by the guard";
}

// A window whose client scrolls sideways keeps its place when a control
// leaves an arrow key unused (a grid's current cell at its last column).
TEST_F(Forms, AnArrowKeyAControlLeavesDoesNotScrollTheWindow) {
    script.screen = QSize(800, 600);
    form->setBounds(0, 0, 800, 600);
    form->make<ui::Panel>("Wide", "Form", 0, 0, 1500, 30, "");
    auto *g = form->make<ui::StringGrid>("G", "Form", 0, 40, 500, 300, "", "cols=3,rows=5");
    form->show();
    QApplication::processEvents();
    auto *area = form->window()->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    ASSERT_GT(area->horizontalScrollBar()->maximum(), 0);
    g->setCurrent(2, 1);
    g->setFocus();
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(g->widget(), &press);
    }
    EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(g->col(), 2);
}
