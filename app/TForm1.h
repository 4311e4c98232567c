#pragma once
// The main window. Its controls come from the tables in app/form1/*.def,
// grouped by the screen they sit on; its handlers are declared here by
// subsystem and defined in the subsystem's folder.

#include "app/design.h"
#include "model/document.h"
#include "model/pricing.h"
#include "model/session.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace est {
struct Change;
}
namespace entry {
struct Opening;
}
namespace files::kas {
struct Estimate;
}
namespace views {
class CodeOrderMemory;
}
namespace sheet {
struct BuildInput;
struct BuiltSheet;
struct BuiltFrom;
struct Options;
struct WholeSheet;
struct SocialPassOut;
}
namespace out {
struct PrintChoices;
}


class TForm1 : public ui::Form {
public:
    TForm1();

    // ---- controls ---------------------------------------------------------
#define C DECLARE_CONTROL
#include "app/form1/controls.def"
#undef C

    // ---- the open estimate ------------------------------------------------
    // StringGrid1 shows its lines, StringGrid7 its work items, StringGrid8
    // its conditions and StringGrid6 its sheet. The session owns it, with the
    // unsaved mark and what follows a change (model/session.h); the window
    // refreshes from the session's notices (showNotice). The window reads it
    // through `doc` and the names below; every write of it is a change
    // handed to the session (writeDocument, applyChange).
    est::Session session;
    const est::Document &doc = session.document();
    void showNotice(const est::Notice &notice);
    int32_t lineTopBeforeChange = 0; // StringGrid1's top row as the change at hand found it
    est::SaveButton saveAfterChange = est::SaveButton::Keep; // the save button after the change at hand
    // The controls of the header show doc.header: each new value of one
    // (typed, ticked, picked or given by code) is a change of its field,
    // applied before the control's handlers run; showHeader() puts the
    // fields named into their controls (a check box or radio button given a
    // new state runs its click).
    void showHeader(const std::vector<est::HeaderField> &fields);
    // Writes the fields into the document, in order, through the session, and
    // shows them; nothing else follows (see applyChange for a whole change).
    void writeHeader(const std::vector<est::HeaderWrite> &fields);
    // Writes the settings into the document, in order, through the session;
    // nothing else follows.
    void writeSettings(const std::vector<est::SettingWrite> &settings);
    // Writes the change through the session (est::Session::apply) with none
    // of what follows a change in applyChange: from the notice the window
    // shows the grids and header fields it wrote (with `headerShown`, the
    // controls that gave the fields show them already) and the copper factor.
    est::Applied writeDocument(const est::Change &c, bool headerShown = false);
    // The same of a change given over (its sheet moves in, est::apply).
    est::Applied writeDocument(est::Change &&c, bool headerShown = false);
    const est::Change *plainWrite = nullptr; // the change writeDocument is writing
    bool plainWriteShown = false;            // ... whose header fields their controls show

    // ---- state shared by the subsystems -----------------------------------
    const int32_t &st1count = doc.lineCount();   // estimate lines in StringGrid1 rows 1..st1count
    const int32_t &tree_count = doc.itemCount(); // work items in StringGrid7 rows 1..tree_count
    int32_t nodrow = 0;                       // StringGrid7 row of the current work item
    QString koumokumei;                       // numbered name of the current work item
    const int8_t &kidou = session.unsavedMark();    // 1 = lines changed since the last save or load
    int8_t buttonsw = 0;                      // 0 per-item lines, 1 all lines, 2 estimate sheet
    int32_t ply6 = 0;                         // top row of the scroll buttons
    // The document's settings under the names the handlers use.
    // The labour unit price reads as the document's; a value given it is a
    // settings write through the session, as the settings panel's.
    class LabourPrice {
    public:
        explicit LabourPrice(TForm1 &f) : f_(f) {}
        LabourPrice(const LabourPrice &) = delete;
        operator double() const { return f_.doc.settings().roumutanka; }
        LabourPrice &operator=(double v);
        LabourPrice &operator+=(double v) { return *this = double(*this) + v; }

    private:
        TForm1 &f_;
    };
    LabourPrice roumutanka{*this};
    const double &zatuzaihi = doc.settings().zatuzaihi;
    const double &genbazatupiritu = doc.settings().genbazatupiritu;
    const double &syokeihiritu = doc.settings().syokeihiritu;
    const double &Curitu = doc.settings().Curitu;
    void showCopperFactor(); // Label171 shows Curitu; every write of it through writeSettings does
    const std::array<double, 4> &sonota = doc.settings().sonota;
    // The document's sheet (StringGrid6 shows its rows) under the names the
    // handlers use.
    const int32_t &irow1 = doc.sheet().summaryEnd;    // last summary row of the sheet
    const int32_t &irow2 = doc.sheet().breakdownEnd;  // last breakdown row of the sheet
    const int32_t &pagisu = doc.sheet().pages;        // breakdown pages
    const double &sougoukei = doc.sheet().grandTotal; // grand total
    const double &syouhizeigaku = doc.sheet().tax;    // consumption tax
    const bool &sheetFailed = doc.sheet().failed;     // the last sheet build stopped on a bad setting or value;
                                                    // printing and the workbooks refuse such a sheet
    QString net_st;                           // NET presentation text
    int32_t patan = 0;                        // print mode: 0 none, 1 estimate, 2 invoice
    // The choices the print options form closed with last; none before the
    // first print (the form shows its designed ticks).
    std::shared_ptr<const out::PrintChoices> printChoices;
    const int8_t &seikyu5 = doc.settings().seikyu5;
    bool invoiceTyped = false;                // Edit55 holds the amount printed from the invoice panel,
                                              // not the sheet's grand total
    const double &verj = doc.settings().verj;
    QString sverj;                            // "- Ver" + version
    QString FormName;                         // the designed caption
    double ver = 0;                           // Windows version major.minor; 0 unreadable
    QString strFileName;                      // the executable's full path
    QString strFilePath;                      // program folder, ending with "/"
    QString strFilePath2;                     // material data folder
    QString Filename;                         // scratch path of the file operation at hand
    QString Filename2;                        // path of the current button set file
    int32_t FileNo = 0;                       // material button last clicked (1..20)
    const QString &gengou = doc.settings().gengou;
    std::array<QString, 300> koumoku;         // numbered names before the last renumbering
    // The line cell that the cell recalculation (Button51) writes before it
    // reprices every line: the value entered through the keypad or the
    // calculator; none, it only reprices.
    std::optional<est::CellWrite> keypadCell;
    int32_t olduy5 = 0;                       // StringGrid5 row of a line waiting to be moved
    int32_t md3 = 0;                          // edit state of the material list
    int32_t lastUsableStep = 10;              // the last usable rounding step typed into ComboBox42
    bool pickListPhrases = false;             // ListBox2 lists the project phrases, else the clients
    // The registration screen: up (Button14 "閉じる", else "項目設定"); the
    // pick list open from Button96 (clients) or Button103 (phrases), whose
    // caption reads "閉じる" meanwhile, else "参照"; Button5 renames the
    // current work item ("↓編集登録"), else adds one ("↓ 登録").
    bool registrationOpen = false;
    bool clientListOpen = false;
    bool phraseListOpen = false;
    bool itemRenameMode = false;
    void setRegistrationOpen(bool open);
    void setPickListOpen(bool phrases, bool open);
    void offerItemRename(bool on);
    int16_t nx1 = 0, ny1 = 0, ux1 = 0, uy1 = 0, ux1b = 0, uy1b = 0;
    int16_t nx5 = 0, ny5 = 0, ux5 = 0, uy5 = 0, ux5b = 0, uy5b = 0;
    int16_t nx6 = 0, ny6 = 0, ux6 = 0, uy6 = 0, ux6b = 0, uy6b = 0, sx6 = 0, sy6 = 0;
    int16_t ux2 = 0, uy2 = 0;
    int16_t ux3 = 0, uy3 = 0, px3 = 0, py3 = 0, nx3 = 0, ny3 = 0, ux3b = 0, uy3b = 0;
    int32_t ux8 = 0, uy8 = 0;
    QStringList args; // the command line (without the program)
    // What the last duplicate-price check found, so that the next one over
    // the same lines need not run (workspace/recalc_form1.cpp); what the last
    // recalculation left priced is the session's (est::Session::repriceMemory).
    struct RecalcCache;
    std::shared_ptr<RecalcCache> recalcCache;
    // The texts of the numbers the pricing writes, shared by the lines that
    // hold equal numbers: the load's check, the check of a change and the
    // recalculation price through them.
    pricing::NumberTexts pricingTexts;
    // What the last code-order sort of the lines left for the next one.
    std::shared_ptr<views::CodeOrderMemory> codeOrderMemory;
    // While an estimate is opened: the whole sheet built for the check of
    // its figures, with the input it was built from. The builds of the open
    // show it while the document reads as that input
    // (sheet/build_form1.cpp); the open drops it as it ends.
    std::shared_ptr<sheet::BuiltFrom> openedSheet;

    // ---- modes of the views ------------------------------------------------
    // Held here and shown by the controls named: a handler reads the mode,
    // never the caption.
    enum class LineOrder : int8_t { Code, Input };
    // The order the next whole view shows, as Button12 offers it: "全体表示"
    // (code order; the whole view was left for the per-item view or the
    // sheet), "コード順" or "入力順".
    enum class WholeNext : int8_t { Whole, Code, Input };
    WholeNext wholeNext = WholeNext::Whole;
    void offerWholeView(WholeNext next);
    // The order Label18 names while it shows the whole view ("全体表示中(...)");
    // none while it names the current work item, or nothing.
    std::optional<LineOrder> wholeLabel;
    void showWholeLabel(LineOrder order);
    // The whole view put its lines in code order itself (the line popup
    // does as it closes): Label18, the panel behind it and the order
    // "全体表示" offers name it as the code-order view does.
    void showWholeInCodeOrder();
    void showItemLabel(const QString &name);
    int32_t labelItemRow = 0;        // StringGrid7 row of the work item Label18 names
    QString labelItemName;           // the numbered name of that work item (empty: none)
    // What Label18 shows: "全体表示中(...)" in the whole view, else labelItemName.
    QString itemLabelText() const;
    // Label18 names something: the guards of line entry and of the sheet
    // build ("項目を入力してください！") pass.
    bool itemCurrent() const { return !itemLabelText().isEmpty(); }
    bool scrollKeys = false;         // Button13 and Button15 scroll ("UP", "DN"), else open the lists
    void showScrollKeys(bool on);
    bool codeColumnsShown = false;   // the code columns are open (Button54 "CODE  CLOSE", else "CODE　OPEN")
    bool basisListOutput = false;    // Button81 exports the basis list ("積算根拠出力"), else the sheet
    void offerBasisList(bool on);
    bool sheetKeptShown = false;     // the sheet build's whole view leaves StringGrid6 up
    int32_t sheetBottomRow = 0;      // the sheet row that "▼DN  +MAX" scrolls to
    int32_t priceConflictRow = 0;    // the line row the last duplicate-price warning named (Button112)
    bool fileOpening = false;        // an open is under way; the release that follows its dialog edits nothing
    bool lineCountShown = false;     // Label164 shows the line count, and follows it from then on
    bool firstButtonNamed = true;    // Button21 names a material list (its menu entry is not " ")

    // ---- steps run by name ------------------------------------------------
    // The operations that handlers run one after another: each is the handler
    // of its button (the table in workspace/change_form1.cpp), and the button
    // runs it as the same step. A probe, when set, is given every run of a
    // step and runs it or not: a step can be counted, watched or held off.
    enum class Step {
        Recalc,              // Button75: prices every line
        CellRecalc,          // Button51: one cell, then prices every line
        WholeView,           // Button12
        ItemView,            // Button11
        Sheet,               // Button16: the sheet build; none while sheetBuildHeld
        MergeRows,           // Button72: the sheet's later passes ...
        RollUp,              // Button93
        FinalPass,           // Button84
        SocialInsurance,     // Button122
        Subtotals,           // Button145
        SealPreview,         // Button163: the seal preview ...
        SealFontSizes,       // Button168
        SealNameFit,         // Button167
        NetRate,             // Button126: the NET rate through the keypad
        CopperBase,          // Button161
        ReadReferenceValues, // Button80
        ReadMenu,            // Button17
        Save,                // Button2
    };
    void runStep(Step step);
    void recalculate() { runStep(Step::Recalc); }
    void showWholeView() { runStep(Step::WholeView); }
    void showItemView() { runStep(Step::ItemView); }
    void rebuildSheet() { runStep(Step::Sheet); }
    std::function<void(Step, const std::function<void()> &run)> stepProbe;
    bool sheetBuildHeld = false; // a sheet build asked for meanwhile does not run

    // ---- handlers, by subsystem -------------------------------------------
#include "app/form1/handlers_ws_startup.inc"
#include "app/form1/handlers_ws_settings.inc"
#include "app/form1/handlers_ws_pricing.inc"
#include "app/form1/handlers_ws_change.inc"
#include "app/form1/handlers_ws_workitems.inc"
#include "app/form1/handlers_ws_registration.inc"
#include "app/form1/handlers_ws_views.inc"
#include "app/form1/handlers_catalog.inc"
#include "app/form1/handlers_stock.inc"
#include "app/form1/handlers_entry.inc"
#include "app/form1/handlers_files.inc"
#include "app/form1/handlers_sheet.inc"
#include "app/form1/handlers_sheetpasses.inc"
#include "app/form1/handlers_sheetui.inc"
#include "app/form1/handlers_sheetedit.inc"
#include "app/form1/handlers_output.inc"
#include "app/form1/handlers_costsummary.inc"

private:
    void bindEvents();
    void watchHeader();
    void headerEdited(const est::HeaderControl &c);
};

extern TForm1 *Form1;
