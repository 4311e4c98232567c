// libFuzzer target for a client's cost workbook "見積原価集計表".
//
// Every input is the bytes of an .xlsx file, put in the program folder as
// the client's workbook. It is read as the cost review reads it (the patcher:
// the package, its bounds, the sheet "原価集計表"), read into the workbook
// model and computed, and then the cost review of an estimate is run on it in
// the running program ("原価検討" in client cost-sheet mode): the A/B table
// is built, the workbook filled in place, every formula computed and its
// result stored, and the copy saved under the name the save dialog gives.
//   - a workbook the patcher refuses (damaged or out of bounds, unreadable,
//     or without the sheet) shows one message, saves and opens nothing;
//   - an accepted one is filled without an error escaping the cost review,
//     saved and opened; the copy is itself a workbook the patcher accepts,
//     the model reads it, and it shows the estimate's number, client and NET
//     amount where they were written; every formula of it stores the result
//     the model computes for it, or none where it cannot compute it;
//   - the client's workbook itself is never changed;
//   - the model computes no infinity and no NaN (#NUM! instead).
// Any other outcome, a crash or a sanitizer report stops the run.
// Built and run by tests/files/fuzz/run.sh (make fuzz), with the mutator of
// zip_mutator.cpp; every build replays it on its seeds and on the cases it
// found, kept in seeds/ and found/ (tests/files/fuzz/replay.cpp).
#include "app/forms.h"
#include "app/program.h"
#include "costsummary/clientbook.h"
#include "costsummary/costsheet.h"
#include "kit/model/estimate_gen.h"
#include "platform/formula.h"
#include "platform/quiet_services.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/xlsxfile.h"
#include "platform/xlsxpatch.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

void fail(const char *what, const QString &detail = QString()) {
    std::fprintf(stderr, "template_fuzz: %s %s\n", what, detail.toLocal8Bit().constData());
    std::fflush(stderr);
    __builtin_trap();
}

// Answers as a user who goes on: Yes to every question, the estimate in the
// open dialog, `savePath` in the save dialog; every document "opens".
class Quiet : public ui::QuietServices {
public:
    QString openPath, savePath;
    QStringList errors, messages, opened;

    void showMessage(const QString &t) override { messages << t; }
    int messageDlg(const QString &t, ui::DlgType, const QList<int> &b) override {
        messages << t;
        return b.contains(ui::mbYes) ? ui::mbYes : ui::mbOK;
    }
    bool openFile(ui::FileDialog &d) override {
        d.fileName = openPath;
        return !openPath.isEmpty();
    }
    bool saveFile(ui::FileDialog &d) override {
        d.fileName = savePath;
        return !savePath.isEmpty();
    }
    bool openDocument(const QString &path) override {
        opened << path;
        return true;
    }
    void showError(const QString &t) override { errors << t; }
};

Quiet *quiet = nullptr;
QString templatePath, savedPath;
QString estimateNo = QStringLiteral("No.7"), client = QStringLiteral("@客先");
double net = 0;

void copyTree(const QString &from, const QString &to) {
    QDir src(from);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString dst = to + "/" + src.relativeFilePath(f);
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(f, dst);
        QFile(dst).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write", path);
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

enum class Reading { Accepted, Damaged, Unreadable };

// What the cost review makes of the workbook when it reads it.
Reading patcherReading(const QString &path) {
    try {
        xl::XlsxPatch book(path);
        book.selectSheet(cost::kCostSheet);
        return Reading::Accepted;
    } catch (const xl::DamagedWorkbook &) {
        return Reading::Damaged;
    } catch (const txt::FileError &) {
        return Reading::Unreadable;
    }
}

// The model of an accepted workbook, computed: no result is an infinity or a NaN.
void checkModel(const QString &path) {
    xls::Workbook wb;
    try {
        wb = xls::readXlsx(path);
    } catch (const txt::FileError &) {
        return; // a part the patcher does not read does not parse
    }
    std::vector<xls::SheetCell> uncomputable;
    xls::recalc(wb, uncomputable);
    for (int i = 0; i < wb.sheetCount(); ++i) {
        const xls::Sheet &s = wb.sheetAt(i);
        for (int r = 0; r < s.rowCount(); ++r)
            for (int c = 0; c < s.colCount(r); ++c) {
                const xls::Cell &cell = s.cell(r, c);
                if (cell.type == xls::CellType::Formula && cell.result().kind == xls::Value::Number &&
                    !std::isfinite(cell.result().number))
                    fail("a formula computed to no finite number", s.name() + u'!' + xls::refName(r, c));
            }
    }
}

// The filled copy: a workbook the cost review would take again, holding what
// the review wrote where the model reads it.
void checkFilled(const QString &path) {
    if (patcherReading(path) != Reading::Accepted) fail("the filled copy is no workbook the patcher takes");
    xls::Workbook wb;
    try {
        wb = xls::readXlsx(path);
    } catch (const txt::FileError &e) {
        fail("the filled copy does not read", QString::fromUtf8(e.what()));
    }
    const xls::Sheet *s = wb.sheet(cost::kCostSheet);
    if (!s) fail("the filled copy lost its sheet");
    const xls::Value no = s->cell(QStringLiteral("M1")).value(), to = s->cell(QStringLiteral("B2")).value(),
                     amount = s->cell(QStringLiteral("W53")).value();
    if (no.kind != xls::Value::String || no.text != estimateNo) fail("M1 does not show the estimate number", no.text);
    if (to.kind != xls::Value::String || to.text != client) fail("B2 does not show the client", to.text);
    if (amount.kind != xls::Value::Number || amount.number != net) fail("W53 does not show the NET amount");

    // Every formula stores the result the model computes for it, none where
    // it cannot be computed here: a program showing the stored results shows
    // the figures the recalculation would.
    xls::Workbook again = xls::readXlsx(path);
    std::vector<xls::SheetCell> uncomputable;
    xls::recalc(again, uncomputable);
    QSet<QString> unknown;
    for (const xls::SheetCell &c : uncomputable)
        unknown.insert(QString::number(c.sheet) + u'!' + xls::refName(c.cell.row, c.cell.col));
    for (int i = 0; i < wb.sheetCount(); ++i) {
        const xls::Sheet &stored = wb.sheetAt(i), &computed = again.sheetAt(i);
        for (int r = 0; r < stored.rowCount(); ++r)
            for (int c = 0; c < stored.colCount(r); ++c) {
                const xls::Cell &cell = stored.cell(r, c);
                if (cell.type != xls::CellType::Formula) continue;
                const QString at = stored.name() + u'!' + xls::refName(r, c);
                xls::Value expected = unknown.contains(QString::number(i) + u'!' + xls::refName(r, c))
                                          ? xls::Value()
                                          : computed.cell(r, c).result();
                if (expected.kind == xls::Value::String || expected.kind == xls::Value::Error)
                    expected.text = xls::xmlSafe(expected.text);
                if (!(cell.result() == expected))
                    fail("a formula stores another result than it computes to",
                         at + u' ' + cell.formula + QStringLiteral(" stores ") + xls::valueText(cell.result()) +
                             QStringLiteral(", computes to ") + xls::valueText(expected));
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SEKISAN_HOME", "");
    static QApplication app(*argc, *argv);
    sys::initApplication(app);
    static QTemporaryDir dir;
    // The cost review's scratch files stay in the run's own folder.
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    copyTree(sys::shippedData(), dir.path());
    sys::setProgramFolder(dir.path() + "/");
    writeFile(dir.path() + "/sekisan.ini", "[installation]\nClientCostSheet=1\n");
    const QString estimate = dir.path() + "/estimate.kas";
    gen::writeEstimate(estimate, {.lines = 60, .items = 6, .headerFile = SEKISAN_TEST_FIXTURES "/files/windows.kas"});
    templatePath = dir.path() + "/見積原価集計表";
    savedPath = dir.path() + "/filled.xlsx";
    quiet = new Quiet;
    ui::setServices(quiet);
    program::createWindows({});

    // The estimate and its sheet, as the cost review starts from them.
    quiet->openPath = estimate;
    ui::dispatch([] { Form1->Button1->click(); });
    Form1->Edit28->setText(estimateNo);
    Form1->Edit29->setText(client);
    ui::dispatch([] { Form1->Button16->click(); });
    if (!quiet->errors.isEmpty() || Form1->st1count == 0) fail("the estimate did not open", quiet->errors.join(u'\n'));
    net = cost::netThousands(Form1->sougoukei, Form1->Edit56->text());
    quiet->openPath.clear();
    quiet->savePath = dir.path() + "/filled";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    writeFile(templatePath, bytes);
    const Reading reading = patcherReading(templatePath);
    if (reading == Reading::Accepted) checkModel(templatePath);

    QFile::remove(savedPath);
    quiet->errors.clear();
    quiet->messages.clear();
    quiet->opened.clear();
    ui::dispatch([] { Form1->Button94->click(); });

    if (fileBytes(templatePath) != bytes) fail("the cost review changed the client's workbook");
    if (!quiet->errors.isEmpty()) fail("an error escaped the cost review", quiet->errors.join(u'\n'));
    if (reading != Reading::Accepted) {
        const QString said = reading == Reading::Damaged ? QStringLiteral("」は壊れています（")
                                                         : QStringLiteral("」が見つからないか、読めないブックです。");
        if (quiet->messages.size() != 1 || !quiet->messages[0].contains(said))
            fail("a refused workbook did not show its one message", quiet->messages.join(u'\n'));
        if (QFile::exists(savedPath) || !quiet->opened.isEmpty()) fail("a refused workbook was saved or opened");
        return 0;
    }
    if (quiet->opened != QStringList{savedPath}) fail("the filled workbook was not saved and opened");
    if (quiet->messages.isEmpty() || quiet->messages.back() != QStringLiteral("自分でも必ず確認してください。"))
        fail("the cost review did not end as it ends", quiet->messages.join(u'\n'));
    checkFilled(savedPath);
    return 0;
}
