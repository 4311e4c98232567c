// "見積書表示" (TForm1::Button16Click): the estimate sheet build. It refuses
// without a current work item or lines, reprices from the other views, has
// the whole sheet built from the document (sheet::build, sheet/build.h: the
// summary item rows, the breakdown and the totals, then the like-row merge,
// the roll-up and page count, the duplicate-price check, the final pass, the
// social-insurance line, the subtotals) and applies it in one step
// (applySheet): the document takes the sheet as one change, then StringGrid6
// and the controls show what the build tells. While an estimate is opened,
// the whole sheet built for the check of its figures is kept with the input
// it was built from (openedSheet): a build whose document still reads as
// that input (the same line revisions, work items, header and settings)
// shows it instead of building again.
//
// A setting the build reads as a number and cannot stops it before anything
// is written; a value that is no number (a line's or a work item's cell)
// stops it where it is met. Either way the user is told, the sheet is
// emptied (no half-built figures) and marked as failed (`sheetFailed`),
// which printing, the workbooks and the cost review refuse. An empty tax
// rate counts as 0 % with a notice. Each pass runs under its own trap: an
// error there ends that pass only.

#include "app/forms.h"

#include "model/cells.h"
#include "model/line.h"
#include "platform/services.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "sheet/build.h"
#include "sheet/buildcheck.h"
#include "sheet/rows.h"
#include "sheet/summary.h"
#include "sheet/totals.h"
#include "model/change.h"
#include "workspace/views.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// Whether a later pass of the build runs as its step: a probe on the steps
// (TForm1::stepProbe) is given the run and may hold it off.
bool stepRuns(TForm1 &f, TForm1::Step step) {
    if (!f.stepProbe) return true;
    bool runs = false;
    f.stepProbe(step, [&runs] { runs = true; });
    return runs;
}

// The sheet's failed mark set through the session.
void markSheetFailed(TForm1 &f, bool failed) {
    est::Change c;
    c.sheetFailed = failed;
    f.writeDocument(c);
}

// Changes of a grid's row count laid out once, when it goes (also on an error).
class LayOutOnce {
public:
    explicit LayOutOnce(ui::StringGrid &g) : g_(g) { g_.beginDesign(); }
    ~LayOutOnce() { g_.endDesign(); }
    LayOutOnce(const LayOutOnce &) = delete;
    LayOutOnce &operator=(const LayOutOnce &) = delete;

private:
    ui::StringGrid &g_;
};

sheet::BuildSettings buildSettings(const TForm1 &f) {
    return sheet::buildSettings(f.doc.header(), f.doc.settings(), f.tree_count);
}

// An empty tax rate counts as 0 %: the edit is put to "0", with a notice.
void zeroEmptyTaxRate(TForm1 &f, const sheet::TotalsIn &in) {
    if (!sheet::taxRateRead(in) || !in.taxRate.blank()) return;
    f.writeHeader({{est::HeaderField::taxRate, QStringLiteral("0")}});
    ui::svc().showMessage(sheet::kEmptyTaxRateNotice);
}

// The buttons while the sheet is shown: back to the lines, and the whole view.
void showSheetButtons(TForm1 &f) {
    f.Button11->setEnabled(true);
    f.Button16->setEnabled(false);
    f.offerWholeView(TForm1::WholeNext::Whole);
    f.Button12->setEnabled(true);
}

// Whether the totals put the grand-total step back to "丸め自動".
bool roundingResets(const sheet::TotalsIn &in) { return !in.composite && in.rounding.resets(); }

} // namespace

QString TForm1::sheetFiguresBeyondBounds(const std::vector<QStringList> &lines, int count,
                                         const std::vector<QStringList> &items, const est::Header &header,
                                         const est::Settings &settings) {
    if (count < 1 || int(lines.size()) <= count || !itemCurrent() || txt::isBlank(lines[1].value(line::Name)))
        return QString();
    sheet::BuildInput in;
    in.lines = &lines;
    in.lineCount = count;
    in.items = &items;
    in.settings = sheet::buildSettings(header, settings, tree_count);
    in.options = sheet::breakdownOptions(header);
    in.titles = sheet::textsOf(sheet::rowAt(doc.sheet().rows, 0, StringGrid6->colCount()));
    // What cannot be built is told by the build.
    return sheet::build(in).beyondMessage;
}

QString TForm1::openedSheetBeyondBounds(const est::Document &opened) {
    openedSheet.reset();
    if (opened.lineCount() < 1 || int(opened.lines().size()) <= opened.lineCount() ||
        txt::isBlank(model::cellAt(opened.lines(), line::Name, 1)))
        return QString();
    sheet::Options o;
    o.titles = sheet::textsOf(sheet::rowAt(doc.sheet().rows, 0, StringGrid6->colCount()));
    o.gridHeight = StringGrid6->height();
    o.rowsExpected = doc.sheet().rows.size();
    // The first build of the open is left out only where its figures do not
    // hang on the order of the lines (firstSheetBuild).
    o.orderTold = opened.header().socialInsurance && opened.header().socialNote == 0;
    sheet::WholeSheet built = sheet::build(opened, o);
    // What cannot be built is told by the build.
    QString told = built.built.beyondMessage;
    if (built.complete()) {
        auto kept = std::make_shared<sheet::BuiltFrom>();
        kept->input = sheet::sheetInput(opened, 0, o);
        kept->sheet = std::move(built);
        openedSheet = std::move(kept);
    }
    return told;
}

void TForm1::openedDocumentLoaded() {
    if (!openedSheet) return;
    // The lines are known from now on by the revisions the load gave them,
    // the work items by the count of their writes.
    sheet::SheetInput &in = openedSheet->input;
    const sheet::SheetInput loaded = sheet::sheetInput(doc, session.itemWrites(), sheet::Options());
    if (loaded.lineCount != in.lineCount || loaded.lineRevisions.size() != in.lineRevisions.size()) {
        openedSheet.reset();
        return;
    }
    in.lineRevisions = loaded.lineRevisions;
    in.afterLinesEmpty = loaded.afterLinesEmpty;
    in.itemWrites = loaded.itemWrites;
}

void TForm1::clearSheet() {
    // Rows 1 on emptied, the headers and the page count kept.
    auto empty = std::make_shared<est::Sheet>();
    empty->rows.assign(doc.sheet().rows.size(), sheet::Row(StringGrid6->colCount()));
    if (!doc.sheet().rows.empty()) empty->rows[0] = doc.sheet().rows[0];
    empty->pages = doc.sheet().pages;
    empty->failed = doc.sheet().failed;
    est::Change c;
    c.sheet = std::move(empty);
    writeDocument(std::move(c));
    StringGrid6->rowsChanged();
}

void TForm1::failSheet(const QString &message) {
    markSheetFailed(*this, true);
    clearSheet();
    // Once the setting or value is put right, the sheet can be built again at once.
    Button16->setEnabled(true);
    ui::svc().beep();
    ui::svc().showMessage(message);
}

void TForm1::Button16Click() {
    if (!sheetInputReady()) return;
    {
        const sheet::BuildSettings settings = buildSettings(*this);
        const QString bad = sheet::unreadableSetting(settings);
        if (!bad.isEmpty()) {
            failSheet(sheet::badSettingMessage(bad));
            return;
        }
        zeroEmptyTaxRate(*this, settings.totals);
    }
    // Set again by a build that runs to its end.
    markSheetFailed(*this, true);
    try {
        beginSheetBuild();
        sheet::Options options = sheetOptions();
        // The sheet of an estimate being opened, while the document reads as
        // what it was built from; it serves the next build too where a build
        // over what it writes makes it again.
        if (std::shared_ptr<sheet::BuiltFrom> opened = std::move(openedSheet);
            opened && opened->serves(sheet::sheetInput(doc, session.itemWrites(), options), options.checkPrices)) {
            applySheet(sheet::WholeSheet(opened->sheet));
            if (!sheetFailed && opened->standsAfterItsWrites(doc)) {
                opened->input = sheet::sheetInput(doc, session.itemWrites(), options);
                openedSheet = std::move(opened);
            }
            return;
        }
        sheet::WholeSheet built = sheet::build(doc, options);
        applySheet(std::move(built));
    } catch (const std::exception &e) {
        failSheet(sheet::badValueMessage(QString::fromUtf8(e.what())));
    }
}

sheet::Options TForm1::sheetOptions() {
    sheet::Options o;
    o.titles = sheet::textsOf(sheet::rowAt(doc.sheet().rows, 0, StringGrid6->colCount()));
    o.gridHeight = StringGrid6->height();
    o.checkPrices = !linesKnownFreeOfPriceConflicts();
    o.rowsExpected = doc.sheet().rows.size(); // a new sheet is mostly as long as the last one
    using S = Step;
    o.passes.merge = stepRuns(*this, S::MergeRows);
    o.passes.rollUp = stepRuns(*this, S::RollUp);
    o.passes.finalPass = stepRuns(*this, S::FinalPass);
    o.passes.social = !doc.header().socialInsurance || stepRuns(*this, S::SocialInsurance);
    o.passes.subtotals = !doc.header().subtotals || stepRuns(*this, S::Subtotals);
    return o;
}

void TForm1::applySheet(sheet::WholeSheet &&built) {
    const sheet::BuiltSheet &first = built.built;
    // The document takes the sheet and the work items' cells in one change.
    {
        est::Change c = sheet::sheetChange(std::move(built), doc.sheet());
        const LayOutOnce once(*StringGrid6);
        writeDocument(std::move(c));
        StringGrid6->rowsChanged();
    }
    // What the build tells, into the window.
    if (first.summaryWritten) {
        StringGrid7->rowsChanged();
        if (wholeLabel) showItemLabel(koumokumei);
        if (first.annotationMet) untickClassDisplay();
        if (first.totals.roundingReset) writeHeader({{est::HeaderField::rounding, sheet::kRoundAuto}});
    }
    if (!first.usable()) {
        failSheet(!first.badSetting.isEmpty() ? sheet::badSettingMessage(first.badSetting)
                  : !first.stopMessage.isEmpty() ? first.stopMessage
                                                 : first.beyondMessage);
        return;
    }
    showSheetButtons(*this);

    priceConflictRow = 0;
    if (built.pricesChecked && built.priceConflicts.empty()) noteLinesFreeOfPriceConflicts();
    if (built.wholeViewAsked()) {
        reportPriceConflicts(sheet::checkedLines(doc), std::move(built.priceConflicts));
        StringGrid1->setTopRow(priceConflictRow);
        showWholeView();
        return;
    }

    if (built.finalPassRan)
        showFinalPass(built.invoiceAmount, built.lastHeadingRow, built.net1Caption, built.net2Caption, built.invoiceFigure);
    if (built.socialPassRan) showSocialPass(built.social);

    showScrollKeys(false);
    Button89->setEnabled(true);
    Button89->setFontSize(12);
    Button89->setCaption(QStringLiteral("Stock"));
    Panel80->show();
    Panel32->hide();
    Button94->setEnabled(true);
    StringGrid1->hide();
    StringGrid5->hide();
    // A grid its show makes has its columns laid out as it is made (ScreenBuilt).
    const bool madeByShow = !StringGrid6->built();
    StringGrid6->show();
    Panel18->show();
    Panel8->setColor(QColor(128, 0, 0));

    if (!madeByShow || !StringGrid6->built()) layoutSheetColumns();
    markSheetFailed(*this, false);
}

void TForm1::applySheetRows(sheet::Rows &&rows, std::optional<double> grandTotal) {
    est::Change c;
    // The sheet as it stands, every figure kept, with the rows given.
    auto whole = std::make_shared<est::Sheet>(doc.sheet());
    whole->rows = std::move(rows);
    if (grandTotal) whole->grandTotal = *grandTotal;
    c.sheet = std::move(whole);
    writeDocument(std::move(c));
    StringGrid6->rowsChanged();
}

void TForm1::showFinalPass(const QString &invoiceAmount, int lastHeadingRow, const QString &net1Caption,
                           const QString &net2Caption, const std::optional<est::Figure> &invoiceFigure) {
    writeHeader({{est::HeaderField::invoiceAmount, invoiceAmount, false, 0, invoiceFigure}});
    invoiceTyped = false;
    sheetBottomRow = lastHeadingRow;
    if (!net1Caption.isEmpty()) NET1->setCaption(net1Caption);
    if (!net2Caption.isEmpty()) NET2->setCaption(net2Caption);
}

void TForm1::showSocialPass(const sheet::SocialPassOut &out) {
    if (out.rateZeroed) writeHeader({{est::HeaderField::socialRate, QStringLiteral("0")}});
    if (out.switchedOff) writeHeader({{est::HeaderField::socialInsurance, QString(), false}});
    if (!out.notice.isEmpty()) {
        Panel94->show();
        Label149->setCaption(out.notice);
        Label151->setCaption(out.amountNotice);
    }
    if (out.noteChosen) writeHeader({{est::HeaderField::socialNote, QString(), false, 1}});
}

void TForm1::beginSheetBuild() {
    Panel21->setColor(QColor(255, 255, 255));
    sheetBottomRow = 1;
    if (wholeNext == WholeNext::Whole) {
        sheetKeptShown = true;
        try {
            showWholeView();
        } catch (...) {
            sheetKeptShown = false;
            throw;
        }
        sheetKeptShown = false;
    }
    buttonsw = 2;
    offerBasisList(false);
}

// An annotation line switches the class display off. The box shows it
// without its click, which would start a second build inside this one.
void TForm1::untickClassDisplay() {
    auto handler = CheckBox1->onClick;
    CheckBox1->onClick = nullptr;
    writeHeader({{est::HeaderField::classShown, QString(), false}});
    CheckBox1->onClick = handler;
}

// A build that the next one replaces whole: the open builds the sheet once
// more right after loading, with the lines repriced and in code order, and
// that build writes the whole sheet again and sets again every figure, mark
// and control this one sets. Of this one the window keeps only what the
// build does around it (the marks and buttons, the tax and social-insurance
// rates read as 0, the whole view offered next, which the build that follows
// shows first) and the class display switched off where the lines hold an
// annotation line, which the build that follows reads: this one need not
// run. What it would meet is what the sheet built for the check of the
// figures met (openedSheet), over the same lines and work items in the order
// of the file: the same values, kinds of line, names and codes.
//
// Where the build could leave anything more, it runs in full: a refusal or a
// build that stops (their messages), a duplicate price (its message and
// view), a grand-total step put back, the whole view offered next (which
// reprices and sorts), a sheet scrolled below the rows the build writes
// first, a social-insurance line carved out by amounts that could come out
// otherwise in the other order of the lines, and an open whose figures no
// build checked that could be shown.
void TForm1::firstSheetBuild() {
    const sheet::BuildSettings settings = buildSettings(*this);
    const QString label = itemLabelText();
    const QString named = wholeLabel ? koumokumei : label;
    // The social-insurance line from the amounts: only when the rate gives an amount and it is carved out.
    const bool carved = doc.header().socialInsurance && doc.header().socialNote == 0;
    const sheet::BuiltFrom *opened = openedSheet.get();
    bool whole = wholeNext == WholeNext::Whole || label.isEmpty() ||
                 txt::isBlank(model::cellAt(doc.lines(), line::Name, 1)) || !sheet::unreadableSetting(settings).isEmpty() ||
                 roundingResets(settings.totals) || named.isEmpty() || StringGrid6->row() > tree_count + 1 ||
                 StringGrid6->topRow() > tree_count + 1 || !opened || (carved && !opened->sheet.sameInAnyOrder) ||
                 !views::linesWithoutItem(doc.lines(), st1count).empty();
    // The check notes lines found free of conflicts, which spares the next
    // build's check over the same lines.
    if (!whole) whole = !linesFreeOfPriceConflicts();
    if (whole) {
        rebuildSheet();
        return;
    }

    // What the build leaves for the next one, in the order the build sets it.
    zeroEmptyTaxRate(*this, settings.totals);
    markSheetFailed(*this, true);
    beginSheetBuild();
    if (opened->sheet.built.annotationMet) untickClassDisplay();
    showSheetButtons(*this);
    priceConflictRow = 0;
    if (socialPassReadsRate()) readSocialRate();
}

// The load that restores the sheet view (buttonsw 2, as at start-up with a
// file named) built and showed the sheet as the view, and builds again as it
// ends. Where the sheet shown is the one the check of the figures built, kept
// (openedSheet), and the document still reads as what it was built from
// (nothing the load did after the view wrote a line, a work item, a header
// field or a setting), that build would run the whole view over lines it
// leaves as they stand (priced, in code order, none without a work item) and
// show the very sheet again, setting every mark and control as they are: of
// all it does, only the line count of the whole view changes anything (the
// load gave the line grid its own row count since). Otherwise it runs.
void TForm1::sheetBuildEndingLoad() {
    const sheet::BuiltFrom *opened = openedSheet.get();
    const bool shown = opened && !sheetBuildHeld && buttonsw == 2 && !sheetFailed && StringGrid6->visible() &&
                       !StringGrid1->visible() && wholeNext == WholeNext::Whole;
    if (!shown || !opened->serves(sheet::sheetInput(doc, session.itemWrites(), sheetOptions()),
                                  !linesKnownFreeOfPriceConflicts())) {
        rebuildSheet();
        return;
    }
    Button127Click();
}
