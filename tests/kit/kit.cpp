/*
 * Runs the program inside a test process with a scripted user. A test queues answers, paths and
 * expected errors on the Script; the App copies a data folder to a temporary one, installs the
 * Script as the ui services and creates the windows, whose dialogs then take from the front of
 * their queue. A dialog with nothing queued fails the test, and so does an entry left over when
 * the App ends, so entries of one kind must be queued in the order their dialogs come. The rest
 * provides temporary folders, raw file bytes and a child process with a file-size limit.
 */
#include "kit/kit.h"
#include "app/program.h"
#include "app/TForm1.h"
#include "model/cellnumbers.h"
#include "platform/printer.h"
#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kit {

// ---------------------------------------------------------------------------
// Script

void Script::answer(const QString &fragment, int button) { answers_.push_back({fragment, button}); }
void Script::onModal(const QString &cls, std::function<int(ui::Form &)> action) {
    modals_.push_back({cls, std::move(action)});
}
void Script::onOpen(const QString &path) { opens_.push_back(path); }
void Script::onSave(const QString &path) { saves_.push_back(path); }
void Script::onFolder(const QString &path) { folders_.push_back(path); }
void Script::onPopup(const QString &name) { popups_.push_back(name); }
void Script::expectError(const QString &fragment) { errorsExpected_.push_back(fragment); }
void Script::onPrint(const QString &pdfPath, int dpi) { prints_.push_back({pdfPath, dpi}); }

void Script::verifyDone() {
    for (auto &a : answers_) ADD_FAILURE() << "expected dialog never shown: " << a.fragment.toStdString();
    for (auto &m : modals_) ADD_FAILURE() << "expected modal form never shown: " << m.cls.toStdString();
    for (auto &p : opens_) ADD_FAILURE() << "expected open dialog never shown: " << p.toStdString();
    for (auto &p : saves_) ADD_FAILURE() << "expected save dialog never shown: " << p.toStdString();
    for (auto &p : folders_) ADD_FAILURE() << "expected folder dialog never shown: " << p.toStdString();
    for (auto &p : popups_) ADD_FAILURE() << "expected popup never shown: " << p.toStdString();
    for (auto &p : errorsExpected_) ADD_FAILURE() << "expected error never shown: " << p.toStdString();
    for (auto &p : prints_) ADD_FAILURE() << "expected print dialog never shown: " << p.first.toStdString();
    // Emptied after reporting, so a second call does not report the same entries again.
    answers_.clear();
    modals_.clear();
    opens_.clear();
    saves_.clear();
    folders_.clear();
    popups_.clear();
    errorsExpected_.clear();
    prints_.clear();
}

int Script::takeAnswer(const QString &text, int fallback) {
    shown << text;
    // Only the front entry is compared. With A and B queued, a dialog matching B fails the test
    // and gets the fallback, while A stays in front for a later dialog.
    if (!answers_.empty() && text.contains(answers_.front().fragment)) {
        int b = answers_.front().button;
        answers_.pop_front();
        return b;
    }
    ADD_FAILURE() << "unexpected dialog: " << text.toStdString()
                  << (answers_.empty() ? std::string()
                                       : " (expected: " + answers_.front().fragment.toStdString() + ")");
    return fallback;
}

// Even a plain message needs a queued answer; the button given with it is dropped.
void Script::showMessage(const QString &text) { takeAnswer(text, ui::mbOK); }

int Script::messageDlg(const QString &text, ui::DlgType, const QList<int> &buttons) {
    // An unexpected dialog is answered with the most cautious button it offers: Cancel before No,
    // and OK only when neither is there.
    return takeAnswer(text, buttons.contains(ui::mbCancel) ? ui::mbCancel
                            : buttons.contains(ui::mbNo)   ? ui::mbNo
                                                           : ui::mbOK);
}

int Script::messageBox(const QString &text, const QString &caption, ui::MsgButtons b, ui::MsgIcon) {
    dialogCaptions << caption;
    int fallback = b == ui::MsgButtons::OK ? ui::mbOK : b == ui::MsgButtons::YesNo ? ui::mbNo : ui::mbCancel;
    return takeAnswer(text, fallback);
}

// False has two meanings: with an empty queue the dialog was unexpected and the test fails, while
// a queued empty path is the user's cancel and passes silently.
static bool takePath(std::deque<QString> &q, QString &out, const char *what) {
    if (q.empty()) {
        ADD_FAILURE() << "unexpected " << what << " dialog";
        return false;
    }
    out = q.front();
    q.pop_front();
    return !out.isEmpty();
}

bool Script::openFile(ui::FileDialog &d) {
    dialogFolders << d.startFolder;
    QString p;
    if (!takePath(opens_, p, "open")) return false;
    d.fileName = p;
    return true;
}

bool Script::saveFile(ui::FileDialog &d) {
    dialogFolders << d.startFolder;
    QString p;
    if (!takePath(saves_, p, "save")) return false;
    // Set only when a path was chosen, so a cancelled dialog keeps the name it had.
    d.fileName = p;
    return true;
}

bool Script::selectFolder(const QString &, QString &dir) {
    QString p;
    if (!takePath(folders_, p, "folder")) return false;
    dir = p;
    return true;
}

int Script::showModal(ui::Form &form) {
    modalsShown << form.className();
    if (modals_.empty() || modals_.front().cls != form.className()) {
        ADD_FAILURE() << "unexpected modal form: " << form.className().toStdString();
        return ui::mrCancel;
    }
    // The entry leaves the queue before its action runs, because the action may open another modal
    // form, which has to find its own entry in front.
    auto action = std::move(modals_.front().action);
    modals_.pop_front();
    form.setInModal(true);
    form.show();
    int r = action ? action(form) : ui::mrCancel;
    // A result set on the form itself, for example by a button the action clicked, wins over the
    // value the action returned.
    if (form.modalResult() != 0) r = form.modalResult();
    if (form.visible()) form.hide();
    form.setInModal(false);
    return r;
}

ui::MenuItem *Script::popup(ui::PopupMenu &menu, int, int) {
    if (popups_.empty()) {
        ADD_FAILURE() << "unexpected popup menu " << menu.name().toStdString();
        return nullptr;
    }
    QString name = popups_.front();
    popups_.pop_front();
    for (ui::MenuItem *it : menu.items())
        if (it->name() == name) {
            // Choosing a disabled item fails the test, but the item is still returned so that the
            // run goes on.
            EXPECT_TRUE(it->enabled()) << "menu item chosen while disabled: " << name.toStdString();
            return it;
        }
    // An empty name stands for a menu closed without a choice, which is no failure.
    if (!name.isEmpty()) ADD_FAILURE() << "no menu item " << name.toStdString();
    return nullptr;
}

std::unique_ptr<prn::Printer> Script::choosePrinter() {
    ++printDialogs;
    if (prints_.empty()) {
        ADD_FAILURE() << "unexpected print dialog";
        return nullptr;
    }
    auto [path, dpi] = prints_.front();
    prints_.pop_front();
    // An empty path cancels the print dialog; any other path gives a printer that writes a PDF
    // there.
    if (path.isEmpty()) return nullptr;
    return prn::Printer::pdfFile(path, dpi);
}

void Script::showError(const QString &text) {
    shown << text;
    // Recorded whether expected or not, so a test can count the errors afterwards.
    errors << text;
    if (!errorsExpected_.empty() && text.contains(errorsExpected_.front())) {
        errorsExpected_.pop_front();
        return;
    }
    ADD_FAILURE() << "unexpected error: " << text.toStdString();
}

// ---------------------------------------------------------------------------
// App

void copyTree(const QString &from, const QString &to) {
    QDir src(from);
    // Lists files only, so an empty folder in the source has no counterpart in the copy.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString f = it.next();
        QString dst = to + "/" + src.relativeFilePath(f);
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(f, dst);
        // A copied file takes over the permissions of its source. Data from a read-only folder
        // would otherwise be files the program cannot save over.
        QFile(dst).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

App::App(const Options &o) {
    if (Form1) ADD_FAILURE() << "a kit::App is already running: one at a time";
    // The program's temporary files (workbooks opened for the user) go to a
    // folder of this test process, so tests that run side by side never meet
    // in one file of the same second.
    static QTemporaryDir processTemp;
    if (processTemp.isValid()) {
        qputenv("TMPDIR", QFile::encodeName(processTemp.path()));
        qputenv("SEKISAN_TEMP", QFile::encodeName(processTemp.path()));
    }
    dir_ = std::make_unique<QTemporaryDir>();
    folder_ = dir_->path() + "/";
    // The program works on a copy, so a test may overwrite or damage any data file without
    // touching the source.
    copyTree(o.folder.isEmpty() ? sys::shippedData() : o.folder, dir_->path());
    sys::setProgramFolder(folder_);
    script.date = o.today;
    script.screen = o.screen;
    script.os = o.os;
    ui::setServices(&script);
    // The last chance to queue entries for dialogs shown during start-up. Folder, date and
    // services are set by now, as creating the windows already reads the reference values.
    if (o.before) o.before(script);
    program::createWindows(o.args);
}

App::~App() {
    // Pending events are handled while the windows still exist; the checks below also need Form1
    // and its document.
    processEvents();
    // Every writer of the estimate keeps the numbers of the cells it wrote.
    if (Form1)
        if (const std::optional<est::NumberDisagreement> d = est::numbersAgree(Form1->doc))
            ADD_FAILURE() << "the kept number of " << (d->items ? "work item" : "line") << " row " << d->row
                          << " column " << d->col << " is not what its cell reads";
    // Every writer of the header keeps the numbers of the figures it wrote.
    if (Form1)
        if (const std::optional<est::HeaderField> f = est::figuresAgree(Form1->doc.header()))
            ADD_FAILURE() << "the kept number of header field " << est::headerControl(*f).control.toStdString()
                          << " is not what its text reads";
    // The windows go before the script is verified, so that a dialog shown while they close still
    // finds its entry. The services are detached last, as they point at a member of this App.
    program::destroyWindows();
    script.verifyDone();
    ui::setServices(nullptr);
}

void App::processEvents() {
    // Repeated, as handling one event may post another.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

int inChildWithFileLimit(long limit, const std::function<int()> &body, AtLimit at) {
    // Text still buffered at the fork would exist in both processes and be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Writing past the limit raises SIGXFSZ. By default that kills the process in the middle
        // of the write; ignored, the write fails with an error the program can handle.
        if (at == AtLimit::Killed) {
            ::signal(SIGXFSZ, SIG_DFL);
            const struct rlimit noCore = {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
        } else {
            ::signal(SIGXFSZ, SIG_IGN);
        }
        struct rlimit rl;
        ::getrlimit(RLIMIT_FSIZE, &rl);
        // Only the soft limit is lowered; the hard one stays as it was read.
        rl.rlim_cur = rlim_t(limit);
        ::setrlimit(RLIMIT_FSIZE, &rl);
        int code = 99;
        try {
            code = body();
        } catch (...) {
            // An exception must not leave the child, or this copy of the test runner would carry
            // on with the remaining tests.
            code = 98;
        }
        // Flushed by hand because _exit does not do it. _exit is needed all the same: a normal
        // exit would run the static destructors and remove temporary folders the parent still
        // uses.
        std::fflush(stdout);
        ::_exit(code);
    }
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A killed child gives 128 plus the signal number, as shells report it, which keeps it apart
    // from the small codes a body returns.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

QString tempDir() {
    // Static, so the folders last until the process ends and a path stays valid after the App that
    // used it. The closing slash lets callers append a file name directly.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path() + "/";
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFileBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(bytes);
}

QString shippedCopy() {
    const QString dir = tempDir();
    copyTree(sys::shippedData(), dir);
    return dir;
}

QString fixtures() { return QStringLiteral(SEKISAN_TEST_FIXTURES) + "/"; }

} // namespace kit
