/*
 * Carries out the program's requests to the user and the desktop with Qt and libcanberra, and
 * turns exceptions that escape a handler into messages. A request goes through svc(), which picks
 * the installed service object or else the real one, built on first use. dispatch() reports
 * through the same path, so an installed double receives the error texts too. The real object
 * translates button codes and file filters into Qt's forms and button answers back. Its dialogs,
 * modal forms and timed wait run nested event loops: the caller stands still while other events,
 * and the handlers they start, go on.
 */
#include "platform/services.h"
#include "platform/form.h"
#include "platform/printer.h"
#include "platform/cp932.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <canberra.h>

namespace ui {

namespace {

class RealServices : public Services {
public:
    // Null when no sound was ever played, since the context is created only on demand.
    ~RealServices() override {
        if (ca_) ca_context_destroy(ca_);
    }

    // Null while there is no main form; Qt then shows the dialog as a window without a parent.
    QWidget *parentWindow() { return mainForm() ? mainForm()->window() : nullptr; }

    void showMessage(const QString &text) override {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("電気工事積算ソフト"), text, QMessageBox::Ok,
                        parentWindow());
        box.exec();
    }

    int messageDlg(const QString &text, DlgType type, const QList<int> &buttons) override {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        switch (type) {
        case DlgType::Warning:
            icon = QMessageBox::Warning;
            title = QStringLiteral("警告");
            break;
        case DlgType::Error:
            icon = QMessageBox::Critical;
            title = QStringLiteral("エラー");
            break;
        case DlgType::Information:
            icon = QMessageBox::Information;
            title = QStringLiteral("情報");
            break;
        case DlgType::Confirmation:
            icon = QMessageBox::Question;
            title = QStringLiteral("確認");
            break;
        case DlgType::Custom: break;
        }
        QMessageBox box(icon, title, text, QMessageBox::NoButton, parentWindow());
        // With an empty list Qt adds an OK button itself, so the result is then mbOK.
        for (int b : buttons) box.addButton(toStd(b));
        return fromStd(QMessageBox::StandardButton(box.exec()));
    }

    int messageBox(const QString &text, const QString &caption, MsgButtons buttons, MsgIcon icon) override {
        QMessageBox::StandardButtons bs;
        switch (buttons) {
        case MsgButtons::OK: bs = QMessageBox::Ok; break;
        case MsgButtons::OKCancel: bs = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MsgButtons::YesNo: bs = QMessageBox::Yes | QMessageBox::No; break;
        case MsgButtons::YesNoCancel: bs = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        }
        QMessageBox::Icon ic = QMessageBox::NoIcon;
        switch (icon) {
        case MsgIcon::None: break;
        case MsgIcon::Information: ic = QMessageBox::Information; break;
        case MsgIcon::Question: ic = QMessageBox::Question; break;
        case MsgIcon::Warning: ic = QMessageBox::Warning; break;
        case MsgIcon::Error: ic = QMessageBox::Critical; break;
        }
        QMessageBox box(ic, caption, text, bs, parentWindow());
        return fromStd(QMessageBox::StandardButton(box.exec()));
    }

    // The dialog opens in the start folder, with the proposed file name in it.
    static QString startOf(const FileDialog &d) {
        // A relative name is joined to the folder: "/data" and "a.kas" give "/data/a.kas". An
        // absolute name wins over the folder.
        if (d.fileName.isEmpty()) return d.startFolder;
        if (QFileInfo(d.fileName).isAbsolute() || d.startFolder.isEmpty()) return d.fileName;
        return QDir(d.startFolder).filePath(d.fileName);
    }

    bool openFile(FileDialog &d) override {
        QString f = QFileDialog::getOpenFileName(parentWindow(), d.title, startOf(d), qtFilter(d.filter));
        // On cancel d keeps its former file name; the same holds for saveFile and for dir in
        // selectFolder.
        if (f.isEmpty()) return false;
        d.fileName = f;
        return true;
    }

    bool saveFile(FileDialog &d) override {
        QFileDialog::Options opts;
        // Qt asks before overwriting by default, so only the wish for no question needs an option.
        if (!d.overwritePrompt) opts |= QFileDialog::DontConfirmOverwrite;
        QString start = startOf(d);
        QString f = QFileDialog::getSaveFileName(parentWindow(), d.title, start, qtFilter(d.filter), nullptr, opts);
        if (f.isEmpty()) return false;
        // defaultExt is given without its dot: "plan" with "kas" becomes "plan.kas". A name that
        // already has a suffix stays as typed.
        if (!d.defaultExt.isEmpty() && QFileInfo(f).suffix().isEmpty()) f += "." + d.defaultExt;
        d.fileName = f;
        return true;
    }

    bool selectFolder(const QString &title, QString &dir) override {
        QString f = QFileDialog::getExistingDirectory(parentWindow(), title, dir);
        if (f.isEmpty()) return false;
        dir = f;
        return true;
    }

    // Shows the form and holds the caller in a local event loop until the form reports its closing
    // through onClosed. Modal calls may nest, each with its own loop.
    int showModal(Form &form) override {
        QWidget *w = form.window();
        // Must precede show(): Qt applies a changed modality only when the window is next shown.
        w->setWindowModality(Qt::ApplicationModal);
        form.setInModal(true);
        QEventLoop loop;
        Handler prevClosed = form.onClosed;
        bool done = false;
        // The form's own handler still runs first. The lambda refers to locals of this call, so it
        // must not stay in the form after the return.
        form.onClosed = [&] {
            if (prevClosed) prevClosed();
            done = true;
            loop.quit();
        };
        form.show();
        // A form may close during show(), when quit() has no running loop to end; entering the
        // loop then would wait forever. The visibility test covers a form that is hidden without
        // calling onClosed.
        if (!done && form.visible()) loop.exec();
        form.onClosed = prevClosed;
        form.setInModal(false);
        w->setWindowModality(Qt::NonModal);
        return form.modalResult();
    }

    MenuItem *popup(PopupMenu &menu, int x, int y) override {
        QMenu m(parentWindow());
        QHash<QAction *, MenuItem *> map;
        for (MenuItem *it : menu.items()) {
            if (!it->visible()) continue;
            if (it->isSeparator()) {
                m.addSeparator();
                continue;
            }
            QAction *a = m.addAction(it->caption());
            a->setEnabled(it->enabled());
            // Only selectable entries enter the map; hidden items and separators have no action to
            // find.
            map.insert(a, it);
        }
        // The program's screen points count from the window's designed place;
        // the window may stand elsewhere (kept on the screen) or be scrolled.
        QPoint at(x, y);
        // Replaces the designed origin by the real one. With a form designed at (100, 50) whose
        // client area now starts at (300, 200), the point (120, 80) becomes (320, 230). A menu
        // without a form uses the point unchanged.
        if (Form *f = menu.form) at += f->client()->mapToGlobal(QPoint(0, 0)) - QPoint(f->left(), f->top());
        QAction *a = m.exec(at);
        // Null when the menu was dismissed without a choice.
        return a ? map.value(a) : nullptr;
    }

    std::unique_ptr<prn::Printer> choosePrinter() override {
        // On the heap because the dialog writes the user's choices into it and ownership then
        // passes to the returned Printer; on cancel it is freed here.
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dlg(printer.get(), parentWindow());
        dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (dlg.exec() != QDialog::Accepted) return nullptr;
        return std::make_unique<prn::Printer>(std::move(printer));
    }

    void showError(const QString &text) override {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), text, QMessageBox::Ok, parentWindow());
        box.exec();
    }

    void clipboardClear() override { QGuiApplication::clipboard()->clear(); }
    void clipboardSetText(const QString &t) override { QGuiApplication::clipboard()->setText(t); }
    QString clipboardText() override { return QGuiApplication::clipboard()->text(); }
    void clipboardSetImage(const QImage &img) override { QGuiApplication::clipboard()->setImage(img); }

    void beep() override { QApplication::beep(); }

    void playSound(const QString &path) override {
        if (!QFileInfo::exists(path)) return;
        // One context serves all later sounds. After a failed creation the pointer is null again,
        // so the next sound tries anew.
        if (!ca_ && ca_context_create(&ca_) != 0) {
            ca_ = nullptr;
            return;
        }
        // Returns without waiting for the sound to end. The closing nullptr ends the variadic
        // property list and must stay.
        ca_context_play(ca_, 0, CA_PROP_MEDIA_FILENAME, path.toUtf8().constData(), nullptr);
    }

    QDate today() override { return QDate::currentDate(); }
    QSize screenSize() override {
        QScreen *s = QGuiApplication::primaryScreen();
        // Without a screen a fixed size is returned, so callers never get an empty one.
        return s ? s->size() : QSize(1920, 1080);
    }
    double osVersion() override { return 0; }

    bool openDocument(const QString &path) override {
        // True means that the desktop accepted the request, not that the document is already open.
        return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

    void wait(int ms) override {
        QEventLoop loop;
        // The timer can fire only once the loop below runs, so starting it first loses nothing.
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    static QMessageBox::StandardButton toStd(int b) {
        switch (b) {
        case mbYes: return QMessageBox::Yes;
        case mbNo: return QMessageBox::No;
        case mbCancel: return QMessageBox::Cancel;
        // mbOK and any unknown code, mbNone included, become OK.
        default: return QMessageBox::Ok;
        }
    }
    static int fromStd(QMessageBox::StandardButton b) {
        switch (b) {
        case QMessageBox::Yes: return mbYes;
        case QMessageBox::No: return mbNo;
        case QMessageBox::Cancel: return mbCancel;
        case QMessageBox::Ok: return mbOK;
        // An answer outside the four known buttons counts as a cancel.
        default: return mbCancel;
        }
    }
    // "説明|*.kas|すべて|*.*" becomes "説明 (*.kas);;すべて (*.*)".
    static QString qtFilter(const QString &f) {
        QStringList parts = f.split('|');
        QStringList out;
        // Takes description and pattern in pairs; a last part without a partner is dropped. Qt
        // separates patterns by spaces, so "図|*.png;*.jpg" becomes "図 (*.png *.jpg)".
        for (int i = 0; i + 1 < parts.size(); i += 2)
            out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
        return out.join(";;");
    }
    ca_context *ca_ = nullptr;
};

// Not owned: whoever installs an object keeps it alive until another, or nullptr, is set.
Services *g_services = nullptr;

} // namespace

Services &realServices() {
    static RealServices real;
    return real;
}

Services &svc() { return g_services ? *g_services : realServices(); }
void setServices(Services *s) { g_services = s; }

// The program's own errors (txt::ConvertError, FileError ...) carry the
// standard Japanese text; the standard library's carry English internals,
// which the user is shown as the class library's standard texts.
QString errorText(const std::exception &e) {
    // Tested before the text is looked at, since this message must not depend on the library's
    // wording.
    if (dynamic_cast<const std::bad_alloc *>(&e)) return QStringLiteral("メモリが不足しています。");
    QString what = QString::fromUtf8(e.what());
    // One character beyond ASCII is enough to take the text as already meant for the user.
    bool ascii = true;
    for (QChar c : what)
        if (c.unicode() > 0x7f) {
            ascii = false;
            break;
        }
    if (!ascii && !what.isEmpty()) return what;
    // The program's own error types keep their text even when it is plain ASCII.
    if (dynamic_cast<const txt::ConvertError *>(&e) || dynamic_cast<const txt::FileError *>(&e) ||
        dynamic_cast<const txt::EncodeError *>(&e))
        return what;
    if (dynamic_cast<const std::out_of_range *>(&e) || dynamic_cast<const std::length_error *>(&e))
        return QStringLiteral("範囲チェックエラー");
    if (dynamic_cast<const std::invalid_argument *>(&e)) return QStringLiteral("無効な値です。");
    // Other exceptions keep their text in brackets as a hint: a runtime_error("disk") ends in "
    // (disk)".
    return QStringLiteral("エラーが発生しました。") + (what.isEmpty() ? QString() : " (" + what + ")");
}

// An empty handler is allowed and does nothing. Since showError of the real object is modal, the
// call returns only after the user has closed the message.
void dispatch(const std::function<void()> &handler) {
    if (!handler) return;
    try {
        handler();
    } catch (const std::exception &e) {
        svc().showError(errorText(e));
    } catch (...) {
        // Something thrown that is no std::exception carries no readable text, hence the fixed
        // message.
        svc().showError(QStringLiteral("予期しないエラーが発生しました。"));
    }
}

} // namespace ui
