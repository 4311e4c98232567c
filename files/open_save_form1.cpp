// The estimate and settings file commands of the main window: "開く", "保存",
// the load "読込", and the settings-file commands of the settings panel.
// Every file is read and checked whole before anything of it is applied; the
// values then reach the controls in the order of the file (a check box or
// radio button given a new state runs its click, a text runs nothing).

#include "app/forms.h"
#include "model/line.h"
#include "files/estimate_file.h"
#include "files/open_save_form1.h"
#include "files/settings_file.h"
#include "platform/system.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "model/conditions.h"
#include "model/change.h"
#include "model/document.h"
#include "model/workitems.h"
#include "model/reprice.h"


using files::Action;
using files::Field;
namespace kas = files::kas;
namespace kxt = files::kxt;

namespace {

const QString kSound = QStringLiteral("SW06.wav");

// Runs `f` when the scope ends, also on an error.
template <class F>
struct Finally {
    F f;
    ~Finally() { f(); }
};
template <class F>
Finally(F) -> Finally<F>;

} // namespace

namespace files {

bool confirmEncodable(std::vector<QStringList> &rows, const std::function<QString(int row, int col)> &place) {
    const auto bad = firstUnencodable(rows);
    if (!bad) return true;
    const QString text =
        QStringLiteral("%1 に保存できない文字%2があります。\n保存できない文字を「?」に置き換えて保存しますか？")
            .arg(place(bad->row, bad->col), bad->character);
    if (ui::svc().messageDlg(text, ui::DlgType::Warning, {ui::mbYes, ui::mbNo}) != ui::mbYes) return false;
    for (QStringList &r : rows)
        for (QString &c : r) c = encodableText(c);
    return true;
}

namespace {

// The open's refusal of a file: what is wrong, and the file.
[[noreturn]] void refuseFile(const QString &message, const QString &path) {
    throw std::runtime_error(QStringLiteral("%1\nファイル: %2").arg(message, path).toStdString());
}

// The decoded text of an estimate file (within kas::MaxFileBytes), and its
// lines as views into it.
struct EstimateText {
    bool ended = true; // before the text, whose read sets it
    QString text;
    std::vector<QStringView> lines;
    explicit EstimateText(const QString &path) : text(txt::readText(path, &ended, kas::MaxFileBytes)) {
        // Every line of the file holds its 46 cells, 45 commas at least.
        lines = txt::splitLineViews(text, text.size() / (kas::Cells - 1) + 1);
    }
};

kas::Estimate parsedOrRefused(const EstimateText &t, const QString &path) {
    auto parsed = kas::parseLines(t.lines, t.ended);
    if (auto *err = std::get_if<ParseError>(&parsed)) refuseFile(err->message, path);
    return std::move(std::get<kas::Estimate>(parsed));
}

} // namespace

kas::Estimate readEstimateFile(const QString &path) {
    // The lines are read as views into the decoded text: the cells are taken
    // from it, and it goes when the parse is done.
    const EstimateText t(path);
    return parsedOrRefused(t, path);
}

QStringList readCheckedLines(const QString &path) {
    const EstimateText t(path);
    const kas::Estimate est = parsedOrRefused(t, path);
    if (const std::optional<ParseError> err = kas::figureBeyondBounds(est)) refuseFile(err->message, path);
    QStringList lines;
    lines.reserve(qsizetype(t.lines.size()));
    for (const QStringView l : t.lines) lines << l.toString();
    return lines;
}

est::Document openedDocument(TForm1 &f, const kas::Estimate &est, std::vector<QStringList> &&priced,
                             std::vector<est::LineNumbers> &&numbers, bool splitOff) {
    kas::Estimate e;
    e.itemRows = est.itemRows;
    e.items = est.items;
    e.lines.reserve(priced.empty() ? 0 : priced.size() - 1);
    for (size_t i = 1; i < priced.size(); ++i) e.lines.push_back(std::move(priced[i]));
    e.lineNumbers = std::move(numbers);
    // The header and the settings as the load writes them over the window's,
    // and the work-item store as it leaves it.
    est::Header header = f.doc.header();
    if (splitOff) header.split = false;
    est::Settings settings = f.doc.settings();
    est::Document items = est::copyOf(f.doc, est::copied::Items);
    int treeCount = f.tree_count;
    for (const Action &a : est.actions) {
        if (a.kind == Action::Header) {
            est::write(header, est::headerWrite(est.header, a.header));
        } else if (a.kind == Action::SetField && a.field == Field::TreeCount) {
            treeCount = int(a.number);
        } else if (a.kind == Action::SetField && a.field == Field::ItemRows) {
            est::Change rows;
            rows.itemGridRows = int(a.number) + 1;
            est::apply(items, rows);
        } else if (a.kind == Action::SetField && a.field != Field::Gengou) {
            if (const std::optional<est::SettingWrite> w = files::settingWrite(a)) est::write(settings, *w);
        }
    }
    est::Loaded loaded = kas::loadedDocument(e, est::storesOf(std::move(items)).items, treeCount);
    loaded.header = std::move(header);
    loaded.settings = std::move(settings);
    loaded.sheet.grandTotal = f.doc.sheet().grandTotal;
    loaded.sheet.tax = f.doc.sheet().tax;
    return est::documentOf(std::move(loaded));
}

OpenedEstimate checkedDocument(TForm1 &f, const kas::Estimate &est, const QString &path, bool splitOff) {
    std::vector<QStringList> priced;
    std::vector<est::LineNumbers> numbers;
    OpenedEstimate opened;
    if (const std::optional<ParseError> err =
            kas::figureBeyondBounds(est, &priced, &f.pricingTexts, &numbers, &opened.pricing))
        refuseFile(err->message, path);
    opened.doc = openedDocument(f, est, std::move(priced), std::move(numbers), splitOff);
    const QString told = f.openedSheetBeyondBounds(opened.doc);
    if (!told.isEmpty()) {
        f.openedSheet.reset();
        refuseFile(told, path);
    }
    return opened;
}

void refuseFigures(TForm1 &f, const kas::Estimate &est, const QString &path) {
    (void)checkedDocument(f, est, path, false);
    f.openedSheet.reset();
}

kxt::Settings parseSettingsLines(const QStringList &lines, int count, const QString &path) {
    auto parsed = kxt::parse(lines, count);
    if (auto *err = std::get_if<ParseError>(&parsed))
        throw txt::ConvertError(QStringLiteral("%1\nファイル: %2").arg(err->message, path).toStdString());
    return std::move(std::get<kxt::Settings>(parsed));
}

} // namespace files

// ---------------------------------------------------------------------------
// The estimate

kas::Snapshot files::estimateSnapshot(TForm1 &f) {
    kas::Snapshot s;
    s.header = &f.doc.header();
    s.treeCount = f.tree_count;
    s.sonota = f.sonota;
    s.seikyu5 = f.seikyu5;
    s.verj = f.verj;
    s.curitu = f.Curitu;
    s.copperManual = f.doc.settings().copperManual;
    s.conditions = &f.doc.conditions();
    s.items = &f.doc.items();
    s.itemRows = std::max(0, int(f.doc.items().size()) - 1);
    s.lines = &f.doc.lines();
    s.lineCount = std::min(f.st1count, std::max(0, int(f.doc.lines().size()) - 1));
    return s;
}

void TForm1::Button2Click() {
    if (st1count == 0) {
        ui::svc().beep();
        return;
    }
    SaveDialog1->fileName = files::proposedName(doc.header().project + doc.header().projectLine2);
    SaveDialog1->filter = QStringLiteral("kas|*.kas");
    if (!SaveDialog1->execute()) return;
    const QString path = files::withExtension(SaveDialog1->fileName, QStringLiteral("kas"));

    // The writer writes "100" for an empty NET rate, and the edit shows it.
    if (doc.header().netRate.isEmpty()) writeHeader({{est::HeaderField::netRate, QStringLiteral("100")}});
    const kas::Snapshot snap = files::estimateSnapshot(*this);
    std::vector<QStringList> rows = kas::composeCells(snap);
    const int n = snap.itemRows;
    if (!files::confirmEncodable(rows, [n](int r, int c) { return kas::placeOf(r, c, n); })) return;
    txt::writeLines(path, kas::joinCells(rows)); // atomic; a failure leaves the old file and kidou
    ui::svc().playSound((strFilePath.isEmpty() ? sys::programFolder() : strFilePath) + kSound);
    session.saved();
}

void TForm1::Button1Click() {
    if (kidou == 1 && ui::svc().messageDlg(QStringLiteral("作業中のデーターが消失します。開いてよろしいですか？"),
                                           ui::DlgType::Warning, {ui::mbYes, ui::mbNo}) != ui::mbYes)
        return;
    if (!OpenDialog1->execute()) return;
    const QString path = OpenDialog1->fileName;
    // Read and check the whole file first: a file that cannot be read or is
    // damaged leaves the open estimate as it is.
    kas::Estimate est = files::readEstimateFile(path);
    // The sheet built for the check serves the builds of this open only.
    Finally dropOpened{[this] { openedSheet.reset(); }};
    files::OpenedEstimate opened = files::checkedDocument(*this, est, path, doc.header().split);

    showWholeView();
    fileOpening = true;
    Finally endOpen{[this] { fileOpening = false; }};
    Filename = path;
    if (doc.header().split) writeHeader({{est::HeaderField::split, QString(), false}});
    files::loadEstimate(*this, std::move(est), files::BuiltAgain::Yes, &opened);
    rebuildSheet();
    ux6 = 1;
    uy6 = 1;
}

void TForm1::Button78Click() {
    kas::Estimate est = files::readEstimateFile(Filename);
    Finally dropOpened{[this] { openedSheet.reset(); }};
    files::OpenedEstimate opened = files::checkedDocument(*this, est, Filename, false);
    files::loadEstimate(*this, std::move(est), files::BuiltAgain::No, &opened);
}

namespace {

// The load writes the document through the session, change by change and
// then whole (est::Session::load): none of the steps that follow a change in
// TForm1::applyChange (the line count shown, the repricing, the views) is
// the load's, which runs its own.
void write(TForm1 &f, const est::Change &c) { f.writeDocument(c); }

// One field of the header as the file gives it, shown by its control (a
// check box or radio button given a new state runs its click).
void writeField(TForm1 &f, const est::Header &loaded, est::HeaderField field) {
    f.writeHeader({est::headerWrite(loaded, field)});
}

// Whether two work-item stores made from one file hold the same rows: the
// file's rows 1..itemRows are the file's in both, alike made; the others
// (the titles, rows past the file's) and the rows' widths are compared.
bool sameStore(const model::Rows &a, const model::Rows &b, int itemRows) {
    if (a.size() != b.size()) return false;
    for (size_t r = 0; r < a.size(); ++r) {
        if (a[r].size() != b[r].size()) return false;
        if ((r == 0 || int(r) > itemRows) && a[r] != b[r]) return false;
    }
    return true;
}

// What the check's pricing leaves standing in the loaded document, as the
// memory of a repricing pass: each line that settled, at the revision the
// load gave it, under the check's settings and step. None where the pricing
// would write a default into a work item (a blank painting rate) or read
// other work items than the check did.
est::RepriceMemory checkedPricing(const est::Document &doc, const kas::PricingPass &pass) {
    est::RepriceMemory m;
    const int last = std::min(doc.lineCount(), int(doc.lines().size()) - 1);
    if (last < 1 || int(pass.lines.size()) != last || doc.itemCount() != pass.itemCount) return m;
    QStringList rates;
    rates.reserve(qsizetype(doc.items().size()));
    for (const QStringList &row : doc.items()) rates.append(row.value(WorkItem::PaintSubmit));
    for (int r = 1; r <= std::min<int>(doc.itemCount(), int(rates.size()) - 1); ++r)
        if (txt::isBlank(rates.at(r))) return m;
    m.lines.begin(size_t(last) + 1);
    for (int r = 1; r <= last; ++r)
        if (const std::optional<pricing::Priced> &p = pass.lines[size_t(r - 1)])
            m.lines.settle(r, r, est::pricingRevision(doc, r), *p);
    m.lines.finish(false);
    m.settings = pass.settings;
    m.step = pass.step;
    m.itemCount = doc.itemCount();
    m.paintRates = std::move(rates);
    m.valid = true;
    return m;
}

} // namespace

QString files::droppedLinesMessage(int count) {
    return QStringLiteral("工事項目が無い明細が %1 行あったので削除しました。").arg(count);
}

void files::loadEstimate(TForm1 &f, kas::Estimate est, BuiltAgain again, OpenedEstimate *opened) {
    // The lines of the previous estimate go first.
    {
        est::Change previous;
        previous.lineCount = 0;
        previous.lineGridRows = 1;
        QStringList titles(line::ColumnCount);
        titles[line::ItemRow] = QStringLiteral("項目No.");
        titles[line::InputNo] = QStringLiteral("入力No.");
        previous.lineTitles = std::move(titles);
        write(f, previous);
    }

    for (const Action &a : est.actions) {
        switch (a.kind) {
        case Action::Header: writeField(f, est.header, a.header); break;
        case Action::SetField:
            switch (a.field) {
            case Field::TreeCount: {
                est::Change count;
                count.itemCount = int(a.number);
                write(f, count);
                break;
            }
            case Field::ItemRows: {
                est::Change rows;
                rows.itemGridRows = int(a.number) + 1;
                write(f, rows);
                break;
            }
            case Field::Gengou: break; // the era comes with the header
            default:
                if (const std::optional<est::SettingWrite> w = files::settingWrite(a)) f.writeSettings({*w});
                if (a.field == Field::CopperManual && Form6.exists()) Form6->CheckBox1->setChecked(a.number != 0);
                break;
            }
            break;
        case Action::Conditions: {
            est::Change list;
            for (int k = 0; k < kas::Conditions && k + 1 < int(f.doc.conditions().size()); ++k) {
                list.condition(conditions::kMarkCol, k + 1, est.conditions[size_t(k)][0]);
                list.condition(conditions::kTextCol, k + 1, est.conditions[size_t(k)][1]);
            }
            write(f, list);
            break;
        }
        case Action::Caption:
            f.setCaption(f.doc.header().project + f.doc.header().projectLine2 + QStringLiteral(" / ") + f.FormName +
                         (f.verj != 0 ? f.sverj : QString()));
            break;
        }
    }

    // The work items and the lines of the file, whole: the lines move in.
    const int count = int(est.lines.size());
    {
        // The lines the check priced come instead of the file's, which go
        // first, unread.
        if (opened) {
            std::vector<QStringList>().swap(est.lines);
            std::vector<est::LineNumbers>().swap(est.lineNumbers);
        }
        est::Loaded loaded = kas::loadedDocument(est, f.doc.items(), f.tree_count);
        // The lines as the check priced them, which its sheet read, with the
        // work items that sheet read where they are the very ones.
        const bool sameItems = opened && sameStore(opened->doc.items(), loaded.items, est.itemRows);
        if (opened) {
            est::Loaded checked = est::storesOf(std::move(opened->doc));
            loaded.lines = std::move(checked.lines);
            loaded.lineNumbers = std::move(checked.lineNumbers);
            loaded.lineCount = checked.lineCount;
        }
        // What the file's header gave, as it was written above, and the sheet
        // as it stands: the sheet is built again from the lines below.
        loaded.header = f.doc.header();
        loaded.settings = f.doc.settings();
        loaded.conditions = f.doc.conditions();
        loaded.sheet = f.doc.sheet();
        f.session.load(std::move(loaded));
        if (opened) f.session.keepPricing(checkedPricing(f.doc, opened->pricing));
        if (sameItems) f.openedDocumentLoaded();
        else f.openedSheet.reset();
    }

    // The current work item.
    const int current = kas::currentItemRow(est.items, f.tree_count);
    f.koumokumei = current > 0 ? model::cellAt(f.doc.items(), WorkItem::Name, current) : QString();
    f.showItemLabel(f.koumokumei);
    f.nodrow = current;
    f.labelItemRow = current;
    f.session.saved();

    const bool sheetRestored = f.buttonsw == 2;
    switch (f.buttonsw) {
    case 0: f.showItemView(); break;
    case 1: f.showWholeView(); break;
    case 2: f.rebuildSheet(); break;
    default: break;
    }
    f.session.saved();
    // The whole view drops the lines that name no work item: the user is
    // told, before a save makes the loss the file's too.
    if (const int dropped = count - f.st1count; dropped > 0) ui::svc().showMessage(droppedLinesMessage(dropped));

    const est::Header &h = f.doc.header();
    const QString &year = h.year, &month = h.month, &day = h.day, &number = h.number;
    QString date = h.era + year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日");
    if (!year.isEmpty() && !number.isEmpty() && !month.isEmpty() && !day.isEmpty())
        date += QStringLiteral(" /  No.") + number;
    f.Label72->setCaption(date);
    if (ui::Control *n45 = f.find(QStringLiteral("N45")))
        n45->setCaption(QStringLiteral("「") + f.doc.header().labourName + QStringLiteral("」の集計を表示する"));
    {
        est::Change rows;
        rows.lineGridRows = count + 2;
        write(f, rows);
    }

    f.Button111Click();
    f.Button128Click();
    f.Button130Click();
    f.Button120Click();
    if (again == BuiltAgain::Yes) f.firstSheetBuild();
    else if (sheetRestored) f.sheetBuildEndingLoad();
    else f.rebuildSheet();
    f.Button2->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Settings files and the reference values

namespace {

// The rates of a settings file, into the document's settings.
void writeRates(TForm1 &f, const files::kxt::Rates &r) {
    using S = est::SettingField;
    f.writeSettings({{S::zatuzaihi, r.zatuzaihi},
                     {S::genbazatupiritu, r.genbazatupiritu},
                     {S::syokeihiritu, r.syokeihiritu},
                     {S::roumutanka, r.roumutanka}});
}

} // namespace

void files::applySettings(TForm1 &f, const kxt::Settings &s) {
    for (const Action &a : s.actions) {
        if (a.kind == Action::SetField && a.field == Field::Gengou) f.writeSettings({*files::settingWrite(a)});
        else if (a.kind == Action::Header) writeField(f, s.header, a.header);
    }
    // The estimate lines keep their unsaved-changes mark.
    f.buttonsw = 0;
    writeRates(f, s.rates);
    f.strFilePath2 = sys::useMaterialFolder(f.doc.header().dataFolder);
    if (ui::Control *n45 = f.find(QStringLiteral("N45")))
        n45->setCaption(QStringLiteral("「") + f.doc.header().labourName + QStringLiteral("」の集計を表示する"));
}

bool files::writeSettings(TForm1 &f, const QString &path, int count) {
    const est::Header &h = f.doc.header();
    auto rates = kxt::readRates(h);
    if (auto *err = std::get_if<files::ParseError>(&rates)) throw txt::ConvertError(err->message.toStdString());

    kxt::Source src;
    src.header = &f.doc.header();
    const QStringList lines = kxt::collect(src, count);
    std::vector<QStringList> rows;
    rows.reserve(size_t(lines.size()));
    for (const QString &l : lines) rows.push_back({l});
    if (!files::confirmEncodable(rows, [](int r, int) { return QStringLiteral("設定ファイル ") + kxt::placeOf(r); }))
        return false;
    QStringList out;
    for (const QStringList &r : rows) out << r[0];
    f.Memo1->clear();
    f.Memo1->setLines(out);
    txt::writeLines(path, out);

    writeRates(f, std::get<kxt::Rates>(rates));
    f.strFilePath2 = sys::useMaterialFolder(f.doc.header().dataFolder);
    return true;
}

void files::savedNotice(TForm1 &f) {
    f.Label47->show();
    ui::svc().wait(1000);
    f.Label47->hide();
    f.recalculate();
}

void TForm1::Button135Click() {
    SaveDialog1->fileName.clear();
    Finally restore{[this] {
        SaveDialog1->filter = QStringLiteral("kas|*.kas");
        SaveDialog1->fileName.clear();
    }};
    strFilePath = sys::programFolder();
    ui::svc().playSound(strFilePath + kSound);
    SaveDialog1->filter = QStringLiteral("kxt|*.kxt");
    if (!SaveDialog1->execute()) return;
    const QString path = files::withExtension(SaveDialog1->fileName, QStringLiteral("kxt"));
    if (!files::writeSettings(*this, path, kxt::SettingsLines)) return;
    files::savedNotice(*this);
}

void TForm1::Button136Click() {
    OpenDialog1->fileName.clear();
    Finally restore{[this] {
        OpenDialog1->filter = QStringLiteral("kas|*.kas");
        OpenDialog1->fileName.clear();
    }};
    OpenDialog1->filter = QStringLiteral("kxt|*.kxt");
    if (!OpenDialog1->execute()) return;
    const QStringList lines = txt::readLines(OpenDialog1->fileName, nullptr, kxt::MaxFileBytes);
    const kxt::Settings s = files::parseSettingsLines(lines, kxt::SettingsLines, OpenDialog1->fileName);
    Memo1->clear();
    Memo1->setLines(lines);
    files::applySettings(*this, s);
}

void TForm1::Button74Click() {
    if (ui::svc().messageDlg(
            QStringLiteral("設定した内容を基準値として登録しますか？※今回だけ変更する場合は保存の必要はありません。"),
            ui::DlgType::Information, {ui::mbYes, ui::mbNo}) != ui::mbYes)
        return;
    strFilePath = sys::programFolder();
    ui::svc().playSound(strFilePath + kSound);
    if (!files::writeSettings(*this, strFilePath + kxt::ReferenceFile, kxt::ReferenceLines)) return;
    files::savedNotice(*this);
}

void TForm1::Button80Click() {
    if (strFilePath.isEmpty()) strFilePath = sys::programFolder();
    const QString path = strFilePath + kxt::ReferenceFile;
    const QStringList lines = txt::readLines(path, nullptr, kxt::MaxFileBytes);
    const kxt::Settings s = files::parseSettingsLines(lines, kxt::ReferenceLines, path);
    Memo1->clear();
    Memo1->setLines(lines);
    files::applySettings(*this, s);
}
