#pragma once
// EstimateLine: one line of the open estimate, a row of StringGrid1 (the whole
// view) with 46 text cells; StringGrid5 (the per-item view) holds copies in
// the same layout. Row 0 of both grids holds the headers; lines are rows
// 1..st1count.
//
// Every cell is text. Numbers are plain decimal text ("5", "1.5") written in
// the shortest general form. "" and " " both mean empty: 0 for an amount, the
// default for a rate. Rates are percentages (100 = unchanged).
//
// The derived columns 23..33 and 41..43 are written by the recalculation
// (TForm1::Button75Click, workspace/pricing.h) only.

#include "platform/numbers.h"
#include "model/cells.h"

#include <QString>
#include <QStringList>


namespace line {

// ---- columns -----------------------------------------------------------------
enum Col : int {
    No = 0,             // "No."        number in code order
    Item = 1,           // "工事項目"   numbered name of the work item
    C = 2,              // "C"          category code part 1 (decides the treatment)
    O = 3,              // "O"          category code part 2 ("01")
    D = 4,              // "D"          category code part 3
    E = 5,              // "E"          category code part 4
    Serial = 6,         // "-"          "0000" for a catalogue material
    Name = 7,           // "品名"       name; the text of an annotation line
    Spec1 = 8,          // "規格１"
    Spec2 = 9,          // "規格２"
    Qty = 10,           // "数量"       quantity as entered
    Unit = 11,          // "単位"       "式" = lump sum
    Price = 12,         // "単価"       unit price (yen)
    ConstClass = 13,    // "施工区分"   construction class
    Kind = 14,          // "品種区分"   kind of line (see kinds below)
    LabourFactor = 15,  // "歩掛"       labour per unit; "", " ", "0" = none
    SupplyRate = 16,    // "補給率"     %, default "100"
    AccessoryRate = 17, // "付属率"     %
    MountingRate = 18,  // "取付材率"   %
    PaintingUnit = 19,  // "塗装費"     painting cost per unit (yen)
    CeilingFactor = 20, // "天井歩掛"   ceiling-opening labour factor
    CompRate = 21,      // "圧縮率"     %, default "100"
    SubmRate = 22,      // "提出率"     %, default "100"
    // derived by the recalculation
    CorrQty = 23,       // "補正数量"   quantity scaled by the supply rate
    Labour = 24,        // "労務費"
    Accessory = 25,     // "付属品費"
    Mounting = 26,      // "取付材費"
    Painting = 27,      // "積算塗装費"
    Ceiling = 28,       // "天井開口費"
    Estimated = 29,     // "積算金額"
    Compressed = 30,    // "圧縮金額"
    SubmUnitPrice = 31, // "提出単価"
    Submitted = 32,     // "提出金額"
    Consumables = 33,   // "雑材消耗品費" (codes 140..159 only)
    // 34..39 unused by line rows
    ItemCode = 40,     // "項目固有番号" unique code of the work item (WorkItem col 18)
    BaseComp = 41,     // "基圧縮"     base compression rate of a copper line
    BaseSubm = 42,     // "基提出"     base submission rate of a copper line
    CopperFactor = 43, // "銅ベース掛率" copper-base factor applied
    ItemRow = 44,      // "項目No."    row of the work item in StringGrid7
    InputNo = 45,      // "入力No."    input order
};
constexpr int ColumnCount = 46;

// ---- headers -------------------------------------------------------------------
// Row 0 of StringGrid1 as the main window's creation writes it (also used for
// StringGrid1 until an estimate is loaded).
QStringList headers();
// Row 0 of StringGrid1 as the estimate load writes it: "基圧縮率", "基提出率"
// in 41 and 42, column 43 empty.
QStringList loadedHeaders();
// Row 0 of StringGrid5 (per-item view): columns 0..33, 44, 45 as above,
// "雑材消耗品率" in 41, the rest empty.
QStringList itemViewHeaders();

// Columns shown (others width 0) in the whole view and in the per-item view.
bool shownInWholeView(int col); // 0, 7..33, 41..43, 45
bool shownInItemView(int col);  // 7..33, 45

// ---- kinds (column 14) ---------------------------------------------------------
inline const QString kNormal = QStringLiteral("通常品"); // the only kind with a material amount
inline const QString kRelocation = QStringLiteral("移設");
inline const QString kRemoval = QStringLiteral("撤去"); // price 0, labour x 0.2
inline const QString kConnectionOnly = QStringLiteral("結線のみ");
inline const QString kRemoveReinstall = QStringLiteral("撤去再取付"); // price 0, labour x 1.6
inline const QString kBuildingWork = QStringLiteral("建築工事");
inline const QString kClientSupplied = QStringLiteral("御支給品");
inline const QString kSeparate = QStringLiteral("別途");
inline const QString kAnnotation = QStringLiteral("注釈行"); // free text in column 7
// All kinds, in the order of the line entry form's buttons.
QStringList kinds();

// ---- special texts ---------------------------------------------------------------
inline const QString kCatalogSerial = QStringLiteral("0000");        // column 6 of a catalogue material
inline const QString kUnregisteredName = QStringLiteral("未登録品"); // column 7 offered by the catalogue
inline const QString kLumpSum = QStringLiteral("式");                // column 11

// "" or " " (only blanks): empty.
using model::isEmptyCell;
// An empty cell as "", any other text unchanged.
inline QString normalizedCell(const QString &s) { return isEmptyCell(s) ? QString() : s; }

// ---- category codes (column 2) -------------------------------------------------
// Column 2 as a whole number for range tests: 0 when empty or a blank; other
// text that is no whole number throws txt::ConvertError.
int codeNumber(const QString &c);
inline const QString kCopperCode = QStringLiteral("146");
inline const QString kLabourCode = QStringLiteral("301");
inline const QString kEarthworkCode = QStringLiteral("302");
inline bool isAMaterial(int code) { return code < 140; }                 // devices, equipment
inline bool isBMaterial(int code) { return code >= 140 && code <= 159; } // conduit, cable: consumables
// Single codes are compared as text.
inline bool isCopper(const QString &c) { return txt::equalText(c, kCopperCode); }
inline bool isLabour(const QString &c) { return txt::equalText(c, kLabourCode); }
inline bool isEarthwork(const QString &c) { return txt::equalText(c, kEarthworkCode); }

// ---- serial (column 6) -----------------------------------------------------------
// Serial of an unregistered item or an annotation line: the work item's row
// followed by its unregistered-item counter (WorkItem col 16, empty or blank
// counts as nothing), left-padded with "0" to four characters; longer stays
// whole (12 and "105" give "12105").
QString serialFor(int itemRow, const QString &counter);

// ---- the line store -------------------------------------------------------------
// Deletes the line in `row` (1..count): columns 1..45 of every row from
// `row` down move up one row, the last row's cells become empty, column 0
// stays in place and is emptied in row `count`. Returns the new count; a row
// outside 1..count deletes nothing.
int deleteLine(model::Rows &rows, int row, int count);
// Deletes the lines in `rows` (strictly descending, each 1..count and a row
// of the store) in one pass, as deleteLine would one after the other, for a
// store whose rows from the lowest of them on have one size. Returns the new
// count.
int deleteLines(model::Rows &rows, const std::vector<int> &descending, int count);

// ---- like lines ------------------------------------------------------------------
// Columns of LineKey, in order: C, O, D, E, serial, name, spec 1, spec 2,
// construction class, kind, labour factor.
inline constexpr int kKeyColumns[] = {C, O, D, E, Serial, Name, Spec1, Spec2, ConstClass, Kind, LabourFactor};
// LineKey: those columns joined without separator; an empty cell and a single
// blank are the same (a picked line carries " " where a reloaded one has "").
QString lineKey(const QStringList &cells);
// Like lines: equal LineKeys and, one by one, equal names, specifications 1
// and specifications 2 (blank = empty).
bool likeLines(const QStringList &a, const QStringList &b);

// Material key of the duplicate-price check: columns C, O, D, name, spec 1,
// spec 2, construction class, kind, labour factor joined (blank = empty).
// Code part E, the serial and the work item are not part of it.
inline constexpr int kMaterialKeyColumns[] = {C, O, D, Name, Spec1, Spec2, ConstClass, Kind, LabourFactor};
QString materialKey(const QStringList &cells);
// The same key written into `key`, which keeps its room from one line to the next.
void materialKeyInto(const QStringList &cells, QString &key);
// For grouping many lines by their material keys without building them: a
// hash of the key, and whether two lines have equal keys.
quint64 materialKeyHash(const QStringList &cells);
bool sameMaterialKey(const QStringList &a, const QStringList &b);

} // namespace line
