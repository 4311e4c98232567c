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
#include "model/workitems.h"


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

QString controlText(const ui::Form &form, const QString &name) {
    const ui::Control *c = form.find(name);
    return c ? c->text() : QString();
}

bool controlChecked(const ui::Form &form, const QString &name) {
    if (auto *b = form.findAs<ui::CheckBox>(name)) return b->checked();
    if (auto *r = form.findAs<ui::RadioButton>(name)) return r->checked();
    return false;
}

QStringList missingControls(const ui::Form &form) {
    QStringList names = kas::controlNames() + kxt::controlNames();
    names << QStringLiteral("N45");
    names.removeDuplicates();
    QStringList missing;
    for (const QString &n : names)
        if (!form.find(n)) missing << n;
    return missing;
}

void applyControl(ui::Form &form, const Action &a) {
    switch (a.kind) {
    case Action::Text:
        if (ui::Control *c = form.find(a.control)) c->setText(a.text);
        break;
    case Action::Check:
        if (auto *b = form.findAs<ui::CheckBox>(a.control)) b->setChecked(a.flag);
        break;
    case Action::Radio:
        if (auto *r = form.findAs<ui::RadioButton>(a.control)) r->setChecked(true);
        break;
    default: break;
    }
}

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

kas::Estimate readEstimateFile(const QString &path) {
    // The lines are read as views into the decoded text: the cells are taken
    // from it, and it goes when the parse is done.
    bool ended = true;
    const QString text = txt::readText(path, &ended);
    // Every line of the file holds its 46 cells, 45 commas at least.
    auto parsed = kas::parseLines(txt::splitLineViews(text, text.size() / (kas::Cells - 1) + 1), ended);
    if (auto *err = std::get_if<ParseError>(&parsed))
        throw std::runtime_error(QStringLiteral("%1\nファイル: %2").arg(err->message, path).toStdString());
    return std::move(std::get<kas::Estimate>(parsed));
}

void refuseFigures(TForm1 &f, const kas::Estimate &est, const QString &path) {
    std::vector<QStringList> priced;
    QString told;
    if (const std::optional<ParseError> err = kas::figureBeyondBounds(est, &priced, &f.pricingTexts)) {
        told = err->message;
    } else {
        std::vector<QStringList> items;
        items.reserve(est.items.size() + 1);
        items.push_back(f.StringGrid7->rowCells(0));
        items.insert(items.end(), est.items.begin(), est.items.end());
        told = f.sheetFiguresBeyondBounds(priced, int(priced.size()) - 1, items, {}, &est.actions);
    }
    if (!told.isEmpty())
        throw std::runtime_error(QStringLiteral("%1\nファイル: %2").arg(told, path).toStdString());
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
    s.text = [&f](const QString &n) { return files::controlText(f, n); };
    s.checked = [&f](const QString &n) { return files::controlChecked(f, n); };
    s.treeCount = f.tree_count;
    s.sonota = f.sonota;
    s.seikyu5 = f.seikyu5;
    s.verj = f.verj;
    s.curitu = f.Curitu;
    s.copperManual = Form6.exists() ? Form6->CheckBox1->checked() : f.Button161->tag == 1;
    s.conditions = &f.StringGrid8->rows();
    s.items = &f.StringGrid7->rows();
    s.itemRows = std::max(0, f.StringGrid7->rowCount() - 1);
    s.lines = &f.StringGrid1->rows();
    s.lineCount = std::min(f.st1count, std::max(0, f.StringGrid1->rowCount() - 1));
    return s;
}

void TForm1::Button2Click() {
    if (st1count == 0) {
        ui::svc().beep();
        return;
    }
    SaveDialog1->fileName =
        files::proposedName(files::controlText(*this, "Edit22") + files::controlText(*this, "Edit60"));
    SaveDialog1->filter = QStringLiteral("kas|*.kas");
    if (!SaveDialog1->execute()) return;
    const QString path = files::withExtension(SaveDialog1->fileName, QStringLiteral("kas"));

    // The writer writes "100" for an empty NET rate, and the edit shows it.
    if (auto *net = find(QStringLiteral("Edit56")); net && net->text().isEmpty()) net->setText(QStringLiteral("100"));
    const kas::Snapshot snap = files::estimateSnapshot(*this);
    std::vector<QStringList> rows = kas::composeCells(snap);
    const int n = snap.itemRows;
    if (!files::confirmEncodable(rows, [n](int r, int c) { return kas::placeOf(r, c, n); })) return;
    txt::writeLines(path, kas::joinCells(rows)); // atomic; a failure leaves the old file and kidou
    ui::svc().playSound((strFilePath.isEmpty() ? sys::programFolder() : strFilePath) + kSound);
    kidou = 0;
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
    files::refuseFigures(*this, est, path);

    showWholeView();
    OpenDialog1->tag = 1;
    Finally endOpen{[this] { OpenDialog1->tag = 0; }};
    Filename = path;
    if (CheckBox17->checked()) CheckBox17->setChecked(false);
    files::loadEstimate(*this, std::move(est), files::BuiltAgain::Yes);
    rebuildSheet();
    ux6 = 1;
    uy6 = 1;
}

void TForm1::Button78Click() {
    kas::Estimate est = files::readEstimateFile(Filename);
    files::refuseFigures(*this, est, Filename);
    files::loadEstimate(*this, std::move(est));
}

void files::loadEstimate(TForm1 &f, kas::Estimate est, BuiltAgain again) {
    ui::StringGrid &g1 = *f.StringGrid1;
    // The lines of the previous estimate go first.
    f.st1count = 0;
    g1.setRowCount(1);
    g1.clearRow(0);
    g1.setCell(line::ItemRow, 0, QStringLiteral("項目No."));
    g1.setCell(line::InputNo, 0, QStringLiteral("入力No."));

    for (const Action &a : est.actions) {
        switch (a.kind) {
        case Action::Text:
        case Action::Check:
        case Action::Radio: files::applyControl(f, a); break;
        case Action::SetField:
            switch (a.field) {
            case Field::Zatuzaihi: f.zatuzaihi = a.number; break;
            case Field::Genbazatupiritu: f.genbazatupiritu = a.number; break;
            case Field::Syokeihiritu: f.syokeihiritu = a.number; break;
            case Field::Roumutanka: f.roumutanka = a.number; break;
            case Field::TreeCount: f.tree_count = int(a.number); break;
            case Field::Sonota: f.sonota[size_t(a.index)] = a.number; break;
            case Field::ItemRows: f.StringGrid7->setRowCount(int(a.number) + 1); break;
            case Field::Seikyu5: f.seikyu5 = int8_t(a.number); break;
            case Field::Verj: f.verj = a.number; break;
            case Field::Curitu: f.Curitu = a.number; break;
            case Field::CopperManual: {
                f.Button161->tag = int(a.number);
                if (Form6.exists()) Form6->CheckBox1->setChecked(a.number != 0);
                break;
            }
            case Field::Gengou: break;
            }
            break;
        case Action::Conditions:
            for (int k = 0; k < kas::Conditions; ++k) {
                f.StringGrid8->setCell(conditions::kMarkCol, k + 1, est.conditions[size_t(k)][0]);
                f.StringGrid8->setCell(conditions::kTextCol, k + 1, est.conditions[size_t(k)][1]);
            }
            break;
        case Action::Caption:
            f.setCaption(files::controlText(f, "Edit22") + files::controlText(f, "Edit60") + QStringLiteral(" / ") +
                         f.FormName + (f.verj != 0 ? f.sverj : QString()));
            break;
        }
    }

    // Work items: rows 1 .. N; the name before renaming is the name itself.
    ui::StringGrid &g7 = *f.StringGrid7;
    for (int r = 1; r <= est.itemRows && r < g7.rowCount(); ++r) {
        QStringList row = est.items[size_t(r - 1)];
        while (row.size() < g7.colCount()) row << QString();
        if (row.size() > WorkItem::PreviousName) row[WorkItem::PreviousName] = row[WorkItem::Name];
        g7.setRowCells(r, row);
    }

    // Estimate lines: rows 1 .. S.
    const int count = int(est.lines.size());
    {
        auto &rows = g1.rows();
        const int cols = g1.colCount();
        auto fitted = [&](int i) {
            QStringList row = std::move(est.lines[size_t(i)]); // the grid keeps the only copy
            while (row.size() < cols) row << QString();
            while (row.size() > cols) row.removeLast();
            return row;
        };
        if (g1.rowCount() == 1 && rows.size() == 1 && count + 36 != 1) {
            // The grid holds its title row only: the lines go in behind it
            // as they are, and the grid adds its empty rows after them.
            rows.reserve(size_t(count + 36));
            for (int i = 0; i < count; ++i) rows.push_back(fitted(i));
            g1.setRowCount(count + 36);
        } else {
            g1.setRowCount(count + 36);
            for (int i = 0; i < count; ++i) rows[size_t(i + 1)] = fitted(i);
        }
        std::vector<QStringList>().swap(est.lines); // not kept through the view switch and sheet build below
        g1.cellsChanged();
    }
    f.st1count = count;

    // The current work item.
    const int current = kas::currentItemRow(est.items, f.tree_count);
    f.koumokumei = current > 0 ? g7.cell(WorkItem::Name, current) : QString();
    f.Label18->setCaption(f.koumokumei);
    f.nodrow = current;
    f.Label18->tag = current;
    f.kidou = 0;

    g1.setRowCells(0, kas::loadedLineTitles());
    g1.setRowCount(count + 36);

    switch (f.buttonsw) {
    case 0: f.showItemView(); break;
    case 1: f.showWholeView(); break;
    case 2: f.rebuildSheet(); break;
    default: break;
    }
    f.kidou = 0;

    const QString year = files::controlText(f, "Edit25"), month = files::controlText(f, "Edit26"),
                  day = files::controlText(f, "Edit27"), number = files::controlText(f, "Edit28");
    QString date = files::controlText(f, "Label56") + year + QStringLiteral("年") + month + QStringLiteral("月") + day +
                   QStringLiteral("日");
    if (!year.isEmpty() && !number.isEmpty() && !month.isEmpty() && !day.isEmpty())
        date += QStringLiteral(" /  No.") + number;
    f.Label72->setCaption(date);
    if (ui::Control *n45 = f.find(QStringLiteral("N45")))
        n45->setCaption(QStringLiteral("「") + files::controlText(f, "Edit52") + QStringLiteral("」の集計を表示する"));
    g1.setRowCount(count + 2);

    f.Button111Click();
    f.Button128Click();
    f.Button130Click();
    f.Button120Click();
    if (again == BuiltAgain::Yes) f.sheetBuildBeforeRebuild();
    else f.rebuildSheet();
    f.Button2->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Settings files and the reference values

void files::applySettings(TForm1 &f, const kxt::Settings &s) {
    for (const Action &a : s.actions) {
        if (a.kind == Action::SetField) {
            if (a.field == Field::Gengou) f.gengou = a.text;
            continue;
        }
        files::applyControl(f, a);
    }
    // The estimate lines keep their unsaved-changes mark.
    f.buttonsw = 0;
    f.zatuzaihi = s.rates.zatuzaihi;
    f.genbazatupiritu = s.rates.genbazatupiritu;
    f.syokeihiritu = s.rates.syokeihiritu;
    f.roumutanka = s.rates.roumutanka;
    f.strFilePath2 = sys::useMaterialFolder(files::controlText(f, "Edit50"));
    if (ui::Control *n45 = f.find(QStringLiteral("N45")))
        n45->setCaption(QStringLiteral("「") + files::controlText(f, "Edit52") + QStringLiteral("」の集計を表示する"));
}

bool files::writeSettings(TForm1 &f, const QString &path, int count) {
    const QStringList rateTexts = {files::controlText(f, "Edit18"), files::controlText(f, "Edit19"),
                                   files::controlText(f, "Edit20"), files::controlText(f, "Edit21")};
    auto rates = kxt::readRates(rateTexts);
    if (auto *err = std::get_if<files::ParseError>(&rates)) throw txt::ConvertError(err->message.toStdString());

    kxt::Source src;
    src.text = [&f](const QString &n) { return files::controlText(f, n); };
    src.checked = [&f](const QString &n) { return files::controlChecked(f, n); };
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

    const kxt::Rates &r = std::get<kxt::Rates>(rates);
    f.zatuzaihi = r.zatuzaihi;
    f.genbazatupiritu = r.genbazatupiritu;
    f.syokeihiritu = r.syokeihiritu;
    f.roumutanka = r.roumutanka;
    f.strFilePath2 = sys::useMaterialFolder(files::controlText(f, "Edit50"));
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
    const QStringList lines = txt::readLines(OpenDialog1->fileName);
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
    const QStringList lines = txt::readLines(path);
    const kxt::Settings s = files::parseSettingsLines(lines, kxt::ReferenceLines, path);
    Memo1->clear();
    Memo1->setLines(lines);
    files::applySettings(*this, s);
}
