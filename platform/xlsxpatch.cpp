/*
 * Holds an .xlsx package in memory, changes single cells of its sheets in the XML and writes the
 * package out again, passing the bytes of unchanged parts through as they were read. The
 * constructor unpacks the archive, drops the parts no relationship reaches and measures each sheet
 * against fixed limits, so the editing methods start from a bounded workbook. selectSheet has to
 * come before the methods that take a cell name or range, since they work on the part it made
 * current. Sheets parsed for editing stay in one map, which storeResults adds to and saveAs writes
 * over the original bytes. Style changes append to the style table, so the indexes that other
 * cells use keep their meaning.
 */
#include "platform/xlsxpatch.h"

#include "platform/formula.h"
#include "platform/safefile.h"
#include "platform/textfile.h"
#include "platform/workbook.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <vector>
#include <zip.h>

namespace xl {

namespace {

// Callers rely on this not returning: after a failed check they go on to use the handle or
// document without another test.
[[noreturn]] void cannotOpen(const QString &path) {
    throw txt::FileError(QStringLiteral("ファイル %1 を開けません。").arg(path).toStdString());
}

[[noreturn]] void cannotWrite(const QString &path) {
    throw txt::FileError(QStringLiteral("ファイル %1 に書き込めません。").arg(path).toStdString());
}

// What a workbook to be patched may be: it is the user's file and can be
// damaged or hostile, and it is read whole.
constexpr zip_int64_t kMaxEntries = 2000;
// Applies to one entry, to its unpacked and its packed size alike: 32u << 20 is 33,554,432 bytes.
constexpr zip_uint64_t kMaxEntryBytes = 32u << 20;
// Used twice: for the size of the file on disk and for the sum of the unpacked sizes its directory
// states.
constexpr zip_uint64_t kMaxTotalBytes = 64u << 20;
constexpr int kMaxSheetRows = 10000;
constexpr int kMaxSheetCols = 256;         // A..IV
// Cells and spanned widths are each compared with this. A row whose one cell is in column IV
// counts 1 cell but spans 256, so 3,906 such rows (999,936) pass and 3,907 (1,000,192) do not.
constexpr qint64 kMaxModelCells = 1000000; // cells, and what the sheets' rows span, together
constexpr int kMaxSheetItems = 5000;       // merged blocks, column ranges and page breaks of a sheet
constexpr qint64 kMaxMerges = 50000;       // merged blocks of the sheets together
constexpr int kMaxSheets = 1000;
constexpr int kMaxRelationships = 10000;    // of one part
constexpr int kMaxFormulaLength = 8192;     // characters of one formula, as the spreadsheet program allows
constexpr qint64 kMaxFormulas = 100000;     // formula cells together
constexpr qint64 kMaxFormulaText = 4000000; // characters of the formulas together
constexpr qint64 kMaxCellsRead = 10000000;  // cells the formulas read together (xls::cellsRead)

// Tells a workbook that breaks a limit or rule from one that cannot be read at all (cannotOpen).
// The reason travels twice, inside the message and by itself, so a caller can use it without the
// path.
[[noreturn]] void damaged(const QString &path, const QString &reason) {
    throw DamagedWorkbook(QStringLiteral("ファイル %1 は壊れています（%2）。").arg(path, reason).toStdString(), reason);
}

// An entry name that stays inside the package: relative, without "..",
// backslashes or a drive.
bool safeEntryName(const QString &name) {
    // The size test comes before name[1] because a name of one character has no second one to look
    // at.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)) ||
        (name.size() >= 2 && name[1] == u':'))
        return false;
    // Only a whole segment counts: "a/../b" is refused, while "a..b/c" passes.
    for (const QString &seg : name.split(u'/'))
        if (seg == u"..") return false;
    return true;
}

// The relationships part of a part ("" is the package itself).
std::string relsOf(const std::string &part) {
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name of the package
    // gives "_rels/.rels".
    const size_t slash = part.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return dir + "_rels/" + file + ".rels";
}

std::string numberText(double v) {
    // to_chars writes the shortest text that reads back as the same double and ignores the locale,
    // so the decimal sign is always a point. It adds no terminating zero, which is why the string
    // is built from the range up to r.ptr.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The text of a shared or inline string item, phonetic runs left out.
QString itemText(const pugi::xml_node &si) {
    // Looks at direct children only and joins plain text and the runs of rich text in document
    // order. Phonetic text sits in an element of another name and so falls through both tests.
    QString out;
    for (pugi::xml_node n : si.children()) {
        const std::string name = n.name();
        if (name == "t") out += QString::fromUtf8(n.text().get());
        else if (name == "r") out += QString::fromUtf8(n.child("t").text().get());
    }
    return out;
}

// A single cell counts as a range of one. The first corner must be the upper left one: "A1:B3" is
// accepted, "B3:A1" is not. After a false return the outputs may be partly written and must not be
// used.
bool parseRange(const QString &range, int &c1, int &r1, int &c2, int &r2) {
    const QStringList p = range.split(QLatin1Char(':'));
    if (p.size() == 1) {
        if (!parseCell(p[0], c1, r1)) return false;
        c2 = c1;
        r2 = r1;
        return true;
    }
    return p.size() == 2 && parseCell(p[0], c1, r1) && parseCell(p[1], c2, r2) && c1 <= c2 && r1 <= r2;
}

} // namespace

std::string partTarget(const std::string &source, const std::string &target) {
    // A leading slash means from the package root; otherwise the target is relative to the folder
    // of the source part. For the package itself rfind gives npos, and npos + 1 wraps to 0, so the
    // folder is empty. From "xl/workbook.xml", "../docProps/app.xml" becomes "docProps/app.xml".
    std::string joined =
        target.rfind('/', 0) == 0 ? target.substr(1) : source.substr(0, source.rfind('/') + 1) + target;
    std::vector<std::string> segs;
    std::stringstream in(joined);
    for (std::string seg; std::getline(in, seg, '/');) {
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            // A path that climbs above the root yields an empty name, which the callers treat as
            // no target.
            if (segs.empty()) return {};
            segs.pop_back();
        } else {
            segs.push_back(seg);
        }
    }
    std::string out;
    for (const std::string &seg : segs) out += (out.empty() ? "" : "/") + seg;
    return out;
}

// Reads the letters as a number in base 26 with digits 1 to 26: in "AB12", A gives 1, then B gives
// 1 * 26 + 2 = 28, and the row is 12. Lower-case letters and "$" are refused. The outputs are
// written even when it returns false.
bool parseCell(const QString &a1, int &col, int &row) {
    int i = 0;
    col = 0;
    while (i < a1.size() && a1[i] >= QLatin1Char('A') && a1[i] <= QLatin1Char('Z')) {
        col = col * 26 + (a1[i].unicode() - 'A' + 1);
        if (col > 16384) return false; // past XFD, before the count leaves an int
        ++i;
    }
    // Refuses a name with no letters ("12") and one with nothing after them ("AB"). This also
    // keeps a1[i] below within the string.
    if (i == 0 || i == a1.size()) return false;
    bool ok = false;
    // toInt reports overflow through ok but takes a sign, so "A+5" needs the test for '+' below,
    // while "A-5" and "A0" fail on row >= 1.
    row = a1.mid(i).toInt(&ok);
    return ok && row >= 1 && a1[i] != QLatin1Char('+');
}

QString cellName(int col, int row) {
    QString letters;
    // Reverses parseCell. The digits have no zero, hence the c - 1: 28 gives 'B' (27 % 26 = 1) and
    // leaves 27 / 26 = 1, which gives 'A', so "AB"; 26 gives 'Z' and leaves 0.
    for (int c = col; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

struct XlsxPatch::Impl {
    QString path;
    // Unpacked bytes in archive order. They stay as read; edits live in the documents below and
    // meet these bytes only in saveAs.
    std::vector<std::pair<std::string, QByteArray>> entries;
    // contentTypes and workbookRels are parsed so that saveAs can take the calculation chain out
    // of them. The workbook document is written on every save, the styles only when stylesChanged
    // is set.
    pugi::xml_document workbook, workbookRels, contentTypes, styles;
    std::map<QString, std::string> sheetPaths; // sheet name -> entry name
    // Keyed by part, not by sheet name, so two sheets that name one part share one document and
    // its edits. Presence here makes saveAs write the document instead of the original bytes.
    std::map<std::string, std::unique_ptr<pugi::xml_document>> sheets;
    // Texts of the shared string table by index. They are only read: new text goes into its own
    // cell, so the table never changes.
    std::vector<QString> shared;
    // Empty until selectSheet succeeds; before that sheetData() throws from sheets.at.
    std::string current; // entry of the selected sheet
    bool stylesChanged = false;
    // Remembers the copies already made, so filling a thousand cells of one style with one colour
    // adds one style and not a thousand.
    std::map<std::pair<unsigned, unsigned>, unsigned> fillStyles; // (style, rgb) -> cloned style
    std::map<unsigned, unsigned> fitStyles;                       // style -> the style that fits its text

    // Returns null for a missing part. The pointer goes into the entries vector and does not
    // outlive a change to it.
    QByteArray *entry(const std::string &name) {
        for (auto &e : entries)
            if (e.first == name) return &e.second;
        return nullptr;
    }
    // False for a missing part as well as for one that does not parse. parse_ws_pcdata_single
    // keeps white space that is the only content of an element, without which a text of just a
    // blank would be read as empty. The buffer is copied, so the entry stays as it was.
    bool load(pugi::xml_document &doc, const std::string &name) {
        QByteArray *b = entry(name);
        return b && doc.load_buffer(b->constData(), size_t(b->size()),
                                    pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    }
    // Raw format adds no indentation, which would otherwise put white space into the part. The
    // declaration is left off because saveAs puts the original one in front.
    static QByteArray text(const pugi::xml_document &doc) {
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        const std::string s = out.str();
        return QByteArray(s.data(), qsizetype(s.size()));
    }

    // Throws std::out_of_range when no sheet is selected.
    pugi::xml_node sheetData() { return sheets.at(current)->child("worksheet").child("sheetData"); }

    // Keeps the parts that the package's relationships reach, with their
    // relationships and the content types; anything else in the file goes.
    void keepPackageParts() {
        // Serves both as the result and as the record of what was visited. The content types are
        // named here because no relationship leads to them.
        std::set<std::string> keep{"[Content_Types].xml", "xl/workbook.xml"};
        std::vector<std::string> todo{"", "xl/workbook.xml"};
        while (!todo.empty()) {
            const std::string part = todo.back();
            todo.pop_back();
            const std::string rels = relsOf(part);
            pugi::xml_document doc;
            // The failed insert is what ends cycles, such as a sheet and a drawing that point at
            // each other. A name without an entry may enter the set too; that does no harm, as
            // only existing entries are tested against it.
            if (!keep.insert(rels).second || !load(doc, rels)) continue;
            const auto all = doc.child("Relationships").children("Relationship");
            if (const auto n = std::distance(all.begin(), all.end()); n > kMaxRelationships)
                damaged(path, QStringLiteral("部品「%1」の関係が %2 個あります（%3 個まで）")
                                  .arg(QString::fromStdString(rels))
                                  .arg(n)
                                  .arg(kMaxRelationships));
            for (pugi::xml_node rel : all) {
                // An external target is an address outside the package, so it must not be taken
                // for an entry name.
                if (std::string(rel.attribute("TargetMode").value()) == "External") continue;
                const std::string target = partTarget(part, rel.attribute("Target").value());
                if (!target.empty() && entry(target) && keep.insert(target).second) todo.push_back(target);
            }
        }
        // After this entry() finds only the parts that were kept, so the later lookups in the
        // constructor cannot reach a dropped one.
        std::erase_if(entries, [&](const auto &e) { return !keep.count(e.first); });
    }

    // What a sheet part gives the model of the workbook and its computation.
    struct SheetSize {
        qint64 cells = 0;       // cell elements
        // For each row the number of its rightmost used column, added up: a lone cell in F counts
        // 6 here and 1 in cells.
        qint64 spanned = 0;     // the rows' widths together, as the model holds them
        qint64 merges = 0;      // merged blocks
        qint64 formulas = 0;    // formula cells
        qint64 formulaText = 0; // characters of the formulas, a shared one in each cell it fills
        qint64 cellsRead = 0;   // cells the formulas read (xls::cellsRead)
        SheetSize &operator+=(const SheetSize &o) {
            cells += o.cells, spanned += o.spanned, merges += o.merges, formulas += o.formulas,
                formulaText += o.formulaText, cellsRead += o.cellsRead;
            return *this;
        }
    };

    // The sheet part of `name` within the bounds of one sheet: its cells in
    // A1:IV10000, each in its row, and no list longer than a sheet of this
    // kind has; what it gives the model.
    SheetSize sheetSize(const QString &name, const pugi::xml_document &doc) const {
        // Throws at the first limit passed instead of counting to the end, so the work on an
        // oversized sheet stays short.
        SheetSize size;
        const pugi::xml_node ws = doc.child("worksheet");
        const QString bounds = QStringLiteral("A1:") + cellName(kMaxSheetCols, kMaxSheetRows);
        for (const char *list : {"mergeCells", "cols", "rowBreaks", "colBreaks"}) {
            const auto items = ws.child(list).children();
            if (std::distance(items.begin(), items.end()) > kMaxSheetItems)
                damaged(path, QStringLiteral("シート「%1」の %2 が多すぎます（%3 個まで）")
                                  .arg(name, QString::fromLatin1(list))
                                  .arg(kMaxSheetItems));
        }
        const auto merges = ws.child("mergeCells").children("mergeCell");
        size.merges = std::distance(merges.begin(), merges.end());
        // The columns the ranges of <cols> set, one by one, as the model does.
        qint64 columns = 0;
        // min and max count from 1. min="1" max="3" gives first 0 and last 2, so 3 columns.
        // Overlapping ranges count each time, since setting them costs each time.
        for (pugi::xml_node col : ws.child("cols").children("col")) {
            const qint64 first = col.attribute("min").as_llong() - 1, last = col.attribute("max").as_llong() - 1;
            // A missing or zero min gives first = -1 and is skipped. The cut at kMaxCols - 1 keeps
            // a huge max from inflating the sum, and the outer max turns a reversed range into 0.
            if (first >= 0) columns += std::max<qint64>(0, std::min<qint64>(last, xls::kMaxCols - 1) - first + 1);
        }
        if (columns > xls::kMaxCols)
            damaged(path, QStringLiteral("シート「%1」の列の幅の指定が多すぎます（合わせて %2 列まで）")
                              .arg(name)
                              .arg(xls::kMaxCols));
        struct Master {
            // What one cell of a shared formula adds to the totals, kept so that the text is
            // measured once and not for each cell of its block.
            qint64 length, cellsRead;
        };
        std::map<int, Master> shared; // the texts of shared formulas, by their number
        int rowNo = 0, rows = 0;
        for (pugi::xml_node r : ws.child("sheetData").children("row")) {
            // A row without a number follows the one before it. eachCell counts in the same way,
            // so both give a cell the same place.
            rowNo = r.attribute("r") ? r.attribute("r").as_int() : rowNo + 1;
            // The elements are counted apart from their numbers, because numbers can repeat:
            // 20,000 rows all marked r="5" would pass the test of rowNo below.
            if (++rows > kMaxSheetRows)
                damaged(path, QStringLiteral("シート「%1」の行が多すぎます（%2 行まで）").arg(name).arg(kMaxSheetRows));
            if (rowNo < 1 || rowNo > kMaxSheetRows)
                damaged(path, QStringLiteral("シート「%1」の行 %2 が %3 の外にあります")
                                  .arg(name,
                                       r.attribute("r") ? QString::fromUtf8(r.attribute("r").value())
                                                        : QString::number(rowNo),
                                       bounds));
            int position = 0, widest = 0;
            for (pugi::xml_node c : r.children("c")) {
                // A cell without a name takes the place after the previous one; parseCell replaces
                // both values when there is a name.
                int col = ++position, row = rowNo;
                const QString written = QString::fromUtf8(c.attribute("r").value());
                if (c.attribute("r") && !parseCell(written, col, row))
                    damaged(path,
                            QStringLiteral("シート「%1」のセル %2 が %3 の外にあります").arg(name, written, bounds));
                // Carries a written name forward: after D5 the next unnamed cell is E5.
                position = col;
                // parseCell accepts columns up to 16384, so the narrower limit of a sheet needs
                // its own test.
                if (col > kMaxSheetCols)
                    damaged(path, QStringLiteral("シート「%1」のセル %2 が %3 の外にあります")
                                      .arg(name, cellName(col, row), bounds));
                // cell() and clear() find a cell through the number of its row element, so a name
                // pointing to another row would make the two disagree.
                if (row != rowNo)
                    damaged(path, QStringLiteral("シート「%1」の行 %2 にセル %3 があります")
                                      .arg(name)
                                      .arg(rowNo)
                                      .arg(cellName(col, row)));
                ++size.cells;
                // Adds only the growth, so the order of cells does not matter: C, A, F add 3, 0
                // and 3, which is 6, the column of F.
                if (col > widest) size.spanned += col - widest, widest = col;
                const pugi::xml_node f = c.child("f");
                if (!f) continue;
                // A shared formula's cells hold the text of the cell that names its block, moved.
                const QString text = QString::fromUtf8(f.text().get());
                const bool isShared = std::string(f.attribute("t").value()) == "shared";
                const int si = f.attribute("si").as_int();
                const auto master = shared.find(si);
                Master m{};
                // True for a cell that only refers to a shared formula already met; it takes that
                // formula's measures. A block of 100 cells sharing a formula of 50 characters thus
                // counts 5,000 characters. A cell whose number is still unknown is measured by its
                // own text.
                if (isShared && !(f.attribute("ref") && !text.isEmpty()) && master != shared.end()) {
                    m = master->second;
                } else {
                    if (text.size() > kMaxFormulaLength)
                        damaged(path, QStringLiteral("シート「%1」のセル %2 の式が %3 文字を超えています")
                                          .arg(name, cellName(col, row))
                                          .arg(kMaxFormulaLength));
                    // The length test comes first, so cellsRead is handed no more than
                    // kMaxFormulaLength characters.
                    m = {text.size(), xls::cellsRead(text, kMaxSheetRows, kMaxSheetCols)};
                    // Only a cell with both a range and a text defines a shared formula. A later
                    // definition of the same number replaces the earlier one for the cells after
                    // it.
                    if (isShared && f.attribute("ref") && !text.isEmpty()) shared[si] = m;
                }
                ++size.formulas;
                size.formulaText += m.length;
                size.cellsRead += m.cellsRead;
            }
        }
        return size;
    }

    // Every sheet lies within the bounds of a sheet, and the sheets together
    // within those of the workbook: however many sheets name one part, it
    // is read once and counts for each of them.
    void checkSheets() {
        std::map<std::string, SheetSize> sizes; // by part
        SheetSize total;
        for (const auto &[name, part] : sheetPaths) {
            auto it = sizes.find(part);
            if (it == sizes.end()) {
                // Lives only for this step, so one parsed sheet at a time is in memory while the
                // workbook is checked.
                pugi::xml_document doc;
                if (!load(doc, part)) cannotOpen(path);
                it = sizes.emplace(part, sheetSize(name, doc)).first;
            }
            // Added for each sheet name, even when the part was measured before: a part of 600,000
            // cells passes once, but two sheets that name it reach 1,200,000 and are refused.
            total += it->second;
            if (total.cells > kMaxModelCells || total.spanned > kMaxModelCells)
                damaged(path, QStringLiteral("セルが多すぎます（シートを合わせて %1 個まで）").arg(kMaxModelCells));
            if (total.merges > kMaxMerges)
                damaged(path, QStringLiteral("結合したセルが多すぎます（シートを合わせて %1 個まで）").arg(kMaxMerges));
            if (total.formulas > kMaxFormulas)
                damaged(path, QStringLiteral("式が多すぎます（シートを合わせて %1 個まで）").arg(kMaxFormulas));
            if (total.formulaText > kMaxFormulaText)
                damaged(path, QStringLiteral("式が長すぎます（シートを合わせて %1 文字まで）").arg(kMaxFormulaText));
            if (total.cellsRead > kMaxCellsRead)
                damaged(
                    path,
                    QStringLiteral("式が参照するセルが多すぎます（シートを合わせて %1 個まで）").arg(kMaxCellsRead));
        }
    }

    // Calls f(c, column, row, the row element's number) for every cell of the
    // sheet, the column and row from the cell's name or its place; column 0
    // when the name is none.
    template <class F>
    static void eachCell(const pugi::xml_document &sheet, F &&f) {
        int rowNo = 0;
        for (pugi::xml_node r : sheet.child("worksheet").child("sheetData").children("row")) {
            rowNo = r.attribute("r") ? r.attribute("r").as_int() : rowNo + 1;
            int position = 0;
            for (pugi::xml_node c : r.children("c")) {
                int col = ++position, row = rowNo;
                // The name may have been partly read when parseCell fails, so col is set to 0
                // explicitly as the sign of no usable name.
                if (c.attribute("r") && !parseCell(QString::fromLatin1(c.attribute("r").value()), col, row)) col = 0;
                if (col) position = col;
                f(c, col, row, rowNo);
            }
        }
    }

    // The cell element; created in column order (and its row in row order) when asked.
    pugi::xml_node cell(int col, int row, bool create) {
        // Relies on rows and cells standing in ascending order, since the search stops at the
        // first larger number. With rows 1, 3 and 7, a request for 5 stops at 7 and puts the new
        // row before it. Without create, a missing row or cell gives a null node and the sheet is
        // unchanged.
        pugi::xml_node data = sheetData();
        pugi::xml_node rowNode;
        for (pugi::xml_node r : data.children("row")) {
            const int n = r.attribute("r").as_int();
            if (n == row) {
                rowNode = r;
                break;
            }
            if (n > row) {
                if (!create) return {};
                rowNode = data.insert_child_before("row", r);
                rowNode.append_attribute("r") = row;
                break;
            }
        }
        if (!rowNode) {
            if (!create) return {};
            rowNode = data.append_child("row");
            rowNode.append_attribute("r") = row;
        }
        const std::string name = cellName(col, row).toStdString();
        int position = 0;
        for (pugi::xml_node c : rowNode.children("c")) {
            ++position;
            // The place in the row is the fallback for a cell without a name.
            int cc = position, rr = row;
            if (c.attribute("r")) parseCell(QString::fromLatin1(c.attribute("r").value()), cc, rr);
            if (cc == col) return c;
            if (cc > col) {
                if (!create) return {};
                return newCell(rowNode, rowNode.insert_child_before("c", c), name, col);
            }
        }
        if (!create) return {};
        return newCell(rowNode, rowNode.append_child("c"), name, col);
    }

    // A new cell takes the style of its row or column, as the spreadsheet shows it.
    pugi::xml_node newCell(pugi::xml_node rowNode, pugi::xml_node c, const std::string &name, int col) {
        // The row's style counts only when customFormat marks it as meant for the whole row;
        // otherwise the last column range that covers the cell decides. Style 0 is what a cell
        // without the attribute has, so it is not written.
        c.append_attribute("r") = name.c_str();
        unsigned style = 0;
        if (rowNode.attribute("customFormat").as_bool()) style = rowNode.attribute("s").as_uint();
        else
            for (pugi::xml_node cn : sheets.at(current)->child("worksheet").child("cols").children("col"))
                if (col >= cn.attribute("min").as_int() && col <= cn.attribute("max").as_int())
                    style = cn.attribute("style").as_uint();
        if (style) c.append_attribute("s") = style;
        return c;
    }

    // Removes the type with the content: a left-over t="s" would make a new number read as an
    // index into the shared strings. The name and the style stay, so the cell keeps its look.
    static void empty(pugi::xml_node c) {
        c.remove_attribute("t");
        while (pugi::xml_node ch = c.first_child()) c.remove_child(ch);
    }

    // Assigning to a missing attribute does nothing in pugixml, so it has to be appended first.
    static void set(pugi::xml_node n, const char *name, unsigned v) {
        if (n.attribute(name)) n.attribute(name) = v;
        else n.append_attribute(name) = v;
    }

    // A style number is the position among the xf elements, from 0. A number past the end gives a
    // null node, on which later attribute reads return their defaults.
    pugi::xml_node styleAt(unsigned style) const {
        unsigned n = 0;
        for (pugi::xml_node xf : styles.child("styleSheet").child("cellXfs").children("xf"))
            if (n++ == style) return xf;
        return {};
    }

    // A copy of the cell style, appended to the styles; its element and index.
    std::pair<pugi::xml_node, unsigned> copiedStyle(unsigned style) {
        pugi::xml_node xfs = styles.child("styleSheet").child("cellXfs");
        const pugi::xml_node base = styleAt(style);
        // Counted before the copy is added, so it is the index of the copy: with 12 styles the new
        // one is number 12 and the count becomes 13.
        const unsigned n = unsigned(std::distance(xfs.children("xf").begin(), xfs.children("xf").end()));
        // An unknown style number still yields a usable element, an xf without attributes.
        pugi::xml_node xf = base ? xfs.append_copy(base) : xfs.append_child("xf");
        if (xfs.attribute("count")) xfs.attribute("count") = n + 1;
        stylesChanged = true;
        return {xf, n};
    }

    // The style with its text shrunk to fit the cell, or the style itself
    // when it wraps or spreads the text already.
    unsigned fitting(unsigned style) {
        // Asking again for a style made here returns the same style, since its shrinkToFit is then
        // set; repeated calls on one cell add nothing.
        if (auto it = fitStyles.find(style); it != fitStyles.end()) return it->second;
        const pugi::xml_node al = styleAt(style).child("alignment");
        const std::string h = al.attribute("horizontal").value();
        if (al.attribute("wrapText").as_bool() || al.attribute("shrinkToFit").as_bool() || h == "fill" ||
            h == "justify" || h == "distributed")
            return fitStyles[style] = style;
        auto [xf, copy] = copiedStyle(style);
        // The alignment has to come first inside xf, before the protection element a copied style
        // may hold.
        pugi::xml_node align = xf.child("alignment") ? xf.child("alignment") : xf.prepend_child("alignment");
        set(align, "shrinkToFit", 1);
        set(xf, "applyAlignment", 1);
        return fitStyles[style] = copy;
    }

    // Keeps everything of the given style but the fill: the copy differs from it in fillId and
    // applyFill only.
    unsigned filled(unsigned style, unsigned rgb) {
        const auto key = std::make_pair(style, rgb);
        if (auto it = fillStyles.find(key); it != fillStyles.end()) return it->second;
        pugi::xml_node sheet = styles.child("styleSheet");
        pugi::xml_node fills = sheet.child("fills");
        // The style sheet has a fixed order of children in which the fills follow the fonts.
        if (!fills) fills = sheet.insert_child_after("fills", sheet.child("fonts"));
        pugi::xml_node pattern = fills.append_child("fill").append_child("patternFill");
        pattern.append_attribute("patternType") = "solid";
        char argb[16];
        // Only the low 24 bits are used, with FF in front for full opacity: 0xFFCC00 becomes
        // "FFFFCC00".
        std::snprintf(argb, sizeof argb, "FF%06X", rgb & 0xFFFFFFu);
        pattern.append_child("fgColor").append_attribute("rgb") = argb;
        pattern.append_child("bgColor").append_attribute("indexed") = 64;
        // Taken after the new fill was added: two existing fills plus this one make a distance of
        // 3, so its id is 2 and the count 3.
        const unsigned fillId =
            unsigned(std::distance(fills.children("fill").begin(), fills.children("fill").end())) - 1;
        if (fills.attribute("count")) fills.attribute("count") = fillId + 1;
        const auto [xf, n] = copiedStyle(style);
        set(xf, "fillId", fillId);
        set(xf, "applyFill", 1);
        fillStyles[key] = n;
        return n;
    }
};

// The steps build on one another: sizes are checked before contents are read, unreachable parts go
// before sheets are looked up, and checkSheets needs the finished sheetPaths. An exception at any
// step leaves no object behind.
XlsxPatch::XlsxPatch(const QString &path) : d(std::make_unique<Impl>()) {
    d->path = path;
    if (!QFileInfo(path).isFile()) cannotOpen(path);
    if (quint64(QFileInfo(path).size()) > kMaxTotalBytes)
        damaged(path, QStringLiteral("%1 バイトのファイル").arg(QFileInfo(path).size()));
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) cannotOpen(path);
    struct Closer {
        zip_t *za;
        // Closes the archive without writing on every way out, including the exceptions thrown
        // below.
        ~Closer() { zip_discard(za); }
    } closer{za};
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n <= 0) cannotOpen(path);
    if (n > kMaxEntries) damaged(path, QStringLiteral("部品が %1 個あります").arg(n));
    // What the directory of the file claims is checked before anything is read.
    std::vector<zip_stat_t> stats(static_cast<size_t>(n));
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t &st = stats[size_t(i)];
        zip_stat_init(&st);
        // libzip marks in valid which fields it filled in; name and size must not be read without
        // that.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            cannotOpen(path);
        const QString name = QString::fromUtf8(st.name);
        if (!safeEntryName(name)) damaged(path, QStringLiteral("部品の名前「%1」").arg(name));
        const zip_uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        if (st.size > kMaxEntryBytes || packed > kMaxEntryBytes)
            damaged(path, QStringLiteral("部品「%1」の大きさ %2 バイト").arg(name).arg(st.size));
        // Cannot overflow: each size has passed the entry limit, and the loop stops as soon as the
        // sum passes the total.
        total += st.size;
        if (total > kMaxTotalBytes) damaged(path, QStringLiteral("部品の大きさの合計 %1 バイト超").arg(kMaxTotalBytes));
    }
    for (zip_int64_t i = 0; i < n; ++i) {
        const zip_stat_t &st = stats[size_t(i)];
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!zf) cannotOpen(path);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        // An entry that gives fewer bytes than its directory record states makes the file
        // unreadable. The buffer starts uninitialized, so a short read must not be used.
        const bool ok = zip_fread(zf, data.data(), st.size) == zip_int64_t(st.size);
        zip_fclose(zf);
        if (!ok) cannotOpen(path);
        // st.name belongs to the open archive, so it is copied into the entry before the archive
        // closes.
        d->entries.emplace_back(st.name, data);
    }
    if (!d->load(d->workbook, "xl/workbook.xml") || !d->load(d->workbookRels, "xl/_rels/workbook.xml.rels") ||
        !d->load(d->contentTypes, "[Content_Types].xml"))
        cannotOpen(path);
    const auto sheets = d->workbook.child("workbook").child("sheets").children("sheet");
    if (const auto count = std::distance(sheets.begin(), sheets.end()); count > kMaxSheets)
        damaged(path, QStringLiteral("シートが %1 枚あります（%2 枚まで）").arg(count).arg(kMaxSheets));
    d->keepPackageParts();
    // The parts every reader of the workbook reads: one that does not parse is no workbook.
    for (const char *part : {"xl/styles.xml", "xl/sharedStrings.xml"}) {
        pugi::xml_document doc;
        // Both parts may be absent; only one that is present and does not parse is refused.
        if (d->entry(part) && !d->load(doc, part)) cannotOpen(path);
    }
    // The result is not needed: without this part the document stays empty, and setFill and
    // fitText then return without doing anything.
    d->load(d->styles, "xl/styles.xml");
    pugi::xml_document sst;
    if (d->load(sst, "xl/sharedStrings.xml"))
        for (pugi::xml_node si : sst.child("sst").children("si")) d->shared.push_back(itemText(si));
    std::map<std::string, std::string> targets; // of the workbook's relationships, by their id
    std::set<std::string> chains;               // the ids of those the save drops as the calculation chain
    for (pugi::xml_node rel : d->workbookRels.child("Relationships").children("Relationship")) {
        // Resolved to entry names here, so sheets can be matched by relationship id alone.
        targets[rel.attribute("Id").value()] = partTarget("xl/workbook.xml", rel.attribute("Target").value());
        if (std::string(rel.attribute("Type").value()).find("/calcChain") != std::string::npos)
            chains.insert(rel.attribute("Id").value());
    }
    for (pugi::xml_node s : sheets) {
        const QString name = QString::fromUtf8(s.attribute("name").value());
        const auto target = targets.find(s.attribute("r:id").value());
        // Covers an unknown id, a target that climbs out of the package and a part that is not
        // among the kept entries.
        if (target == targets.end() || target->second.empty() || !d->entry(target->second))
            damaged(path, QStringLiteral("シート「%1」の部品がありません").arg(name));
        // The calculation chain goes with every save: a sheet cannot be it.
        if (target->second == "xl/calcChain.xml" || chains.count(target->first))
            damaged(path, QStringLiteral("シート「%1」の部品がシートではありません").arg(name));
        d->sheetPaths[name] = target->second;
    }
    d->checkSheets();
}

XlsxPatch::~XlsxPatch() = default;

bool XlsxPatch::hasSheet(const QString &name) const { return d->sheetPaths.count(name) > 0; }

void XlsxPatch::selectSheet(const QString &name) {
    auto it = d->sheetPaths.find(name);
    // The sheet name is added in brackets after the path, so the message tells which sheet was
    // asked for.
    if (it == d->sheetPaths.end()) cannotOpen(d->path + QStringLiteral(" (") + name + QLatin1Char(')'));
    // A sheet is parsed once; selecting it again returns to the same document with its earlier
    // edits.
    if (!d->sheets.count(it->second)) {
        auto doc = std::make_unique<pugi::xml_document>();
        // Later edits add rows to sheetData, so a part without that element is refused here.
        if (!d->load(*doc, it->second) || !doc->child("worksheet").child("sheetData")) cannotOpen(d->path);
        d->sheets[it->second] = std::move(doc);
    }
    // Set last, so a failed call leaves the former selection in place.
    d->current = it->second;
}

// Empties existing cells only and creates none, so clearing a large range does not enlarge the
// sheet. Styles stay, and a range that does not parse changes nothing.
void XlsxPatch::clear(const QString &range) {
    int c1, r1, c2, r2;
    if (!parseRange(range, c1, r1, c2, r2)) return;
    for (pugi::xml_node r : d->sheetData().children("row")) {
        const int row = r.attribute("r").as_int();
        if (row < r1 || row > r2) continue;
        for (pugi::xml_node c : r.children("c")) {
            int col = 0, rr = 0;
            if (parseCell(QString::fromLatin1(c.attribute("r").value()), col, rr) && col >= c1 && col <= c2)
                Impl::empty(c);
        }
    }
}

void XlsxPatch::setNumber(const QString &a1, double v) {
    int col, row;
    if (!parseCell(a1, col, row)) return;
    pugi::xml_node c = d->cell(col, row, true);
    // With the type gone the value reads as a number, the default for a cell. The old formula goes
    // too, so it cannot overwrite the new value on recalculation.
    Impl::empty(c);
    c.append_child("v").text() = numberText(v).c_str();
}

void XlsxPatch::setText(const QString &a1, const QString &s) {
    int col, row;
    if (!parseCell(a1, col, row)) return;
    pugi::xml_node c = d->cell(col, row, true);
    Impl::empty(c);
    // The test for emptiness is made on the text after xmlSafe, as that is what would be written.
    // An empty text leaves the cell without content but with its style.
    const QString text = xls::xmlSafe(s);
    if (text.isEmpty()) return;
    // The text is stored in the cell itself, so the shared string table and its indexes need no
    // change.
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node t = c.append_child("is").append_child("t");
    // Without this mark a reader may drop white space at the ends: " a" needs it, "a b" does not.
    if (text.trimmed() != text) t.append_attribute("xml:space") = "preserve";
    t.text() = text.toUtf8().constData();
}

void XlsxPatch::setFormula(const QString &a1, const QString &formula) {
    int col, row;
    if (!parseCell(a1, col, row)) return;
    pugi::xml_node c = d->cell(col, row, true);
    Impl::empty(c);
    // The file holds formulas without the leading '=', which formula() puts back. No result is
    // written here, so value() gives an empty text until storeResults supplies one.
    const QString f = xls::xmlSafe(formula.startsWith(QLatin1Char('=')) ? formula.mid(1) : formula);
    c.append_child("f").text() = f.toUtf8().constData();
}

void XlsxPatch::setFill(const QString &range, unsigned rgb) {
    int c1, r1, c2, r2;
    if (!parseRange(range, c1, r1, c2, r2) || !d->styles.child("styleSheet")) return;
    for (int row = r1; row <= r2; ++row)
        for (int col = c1; col <= c2; ++col) {
            // Cells that do not exist yet are created, because a fill needs an element to carry
            // its style: A1:C10 on an empty sheet adds 30 cells.
            pugi::xml_node c = d->cell(col, row, true);
            // Starts from the cell's own style, so number formats, fonts and borders inside the
            // range survive.
            const unsigned s = d->filled(c.attribute("s").as_uint(), rgb);
            if (c.attribute("s")) c.attribute("s") = s;
            else c.append_attribute("s") = s;
        }
}

void XlsxPatch::storeResults(const Results &result) {
    // Each part is read once, however many sheets name it.
    std::map<std::string, std::unique_ptr<pugi::xml_document>> read;
    for (const auto &[name, part] : d->sheetPaths) {
        auto own = d->sheets.find(part);
        std::unique_ptr<pugi::xml_document> loaded;
        // A sheet being edited is used as it stands, so results go beside the unsaved edits;
        // otherwise the part is parsed from the entries.
        pugi::xml_document *doc = own != d->sheets.end() ? own->second.get() : nullptr;
        if (!doc) {
            if (auto it = read.find(part); it != read.end()) {
                loaded = std::move(it->second);
                read.erase(it);
            } else {
                loaded = std::make_unique<pugi::xml_document>();
                if (!d->load(*loaded, part)) continue;
            }
            doc = loaded.get();
        }
        bool changed = false;
        // The result function gets the sheet's name and the cell's place as eachCell works it out,
        // also for cells without a name.
        Impl::eachCell(*doc, [&, &name = name](pugi::xml_node c, int col, int row, int) {
            const pugi::xml_node f = c.child("f");
            if (!f || !col) return;
            c.remove_attribute("t");
            while (pugi::xml_node old = c.child("v")) c.remove_child(old);
            while (pugi::xml_node old = c.child("is")) c.remove_child(old);
            changed = true;
            const std::optional<xls::Value> v = result(name, col, row);
            // Without a result the formula stays and the old value is already gone, so no outdated
            // number is left behind.
            if (!v || v->kind == xls::Value::Empty) return;
            // Inside a cell the value has to follow the formula.
            pugi::xml_node out = c.insert_child_after("v", f);
            switch (v->kind) {
            case xls::Value::Number:
                // Infinity and NaN have no number form in the file, so they are stored as the
                // error #NUM!.
                if (std::isfinite(v->number)) {
                    out.text() = numberText(v->number).c_str();
                    break;
                }
                c.append_attribute("t") = "e";
                out.text() = "#NUM!";
                break;
            case xls::Value::Bool:
                c.append_attribute("t") = "b";
                out.text() = v->number != 0 ? "1" : "0";
                break;
            default:
                // "str" marks text that a formula produced and that stands in the value itself,
                // unlike "s", where the value is an index.
                c.append_attribute("t") = v->kind == xls::Value::Error ? "e" : "str";
                out.text() = xls::xmlSafe(v->text).toUtf8().constData();
                break;
            }
        });
        // Only a document that was changed joins the edited sheets and gets written by saveAs; the
        // others go back to the cache for the next sheet that names the part.
        if (changed && loaded) d->sheets[part] = std::move(loaded);
        else if (loaded) read[part] = std::move(loaded);
    }
}

void XlsxPatch::fitText(const QString &a1) {
    int col, row;
    if (!parseCell(a1, col, row) || !d->styles.child("styleSheet").child("cellXfs")) return;
    // The cell is created even when empty, so the style is in place for a text set later.
    pugi::xml_node c = d->cell(col, row, true);
    const unsigned s = d->fitting(c.attribute("s").as_uint());
    // fitting returns the same number when the style already wraps, spreads or shrinks its text;
    // the cell is then left alone.
    if (s != c.attribute("s").as_uint()) Impl::set(c, "s", s);
}

// Gives the formula with its '=' or, for a cell without one, what value() returns. A missing cell
// or a name that does not parse gives an empty string. create is false, so reading never adds
// elements.
QString XlsxPatch::formula(const QString &a1) const {
    int col, row;
    if (!parseCell(a1, col, row)) return QString();
    pugi::xml_node c = d->cell(col, row, false);
    if (c && c.child("f")) return QLatin1Char('=') + QString::fromUtf8(c.child("f").text().get());
    return value(a1);
}

QString XlsxPatch::value(const QString &a1) const {
    int col, row;
    if (!parseCell(a1, col, row)) return QString();
    pugi::xml_node c = d->cell(col, row, false);
    if (!c) return QString();
    // The type decides what the stored text means. Numbers come back as the file writes them and
    // booleans as "1" or "0".
    const std::string t = c.attribute("t").value();
    if (t == "inlineStr") return itemText(c.child("is"));
    const QString v = QString::fromUtf8(c.child("v").text().get());
    if (t == "s") {
        const int i = v.toInt();
        // With "3" the result is the fourth shared string; an index outside the table gives an
        // empty string.
        return i >= 0 && size_t(i) < d->shared.size() ? d->shared[size_t(i)] : QString();
    }
    return v;
}

void XlsxPatch::saveAs(const QString &path) const {
    // The spreadsheet program recalculates on open; the old calculation chain goes.
    pugi::xml_node wb = d->workbook.child("workbook");
    pugi::xml_node calc = wb.child("calcPr");
    if (!calc) {
        // The workbook element has a fixed order of children. The names are tried in that order
        // and the last one present wins, so calcPr lands after definedNames if there are any, else
        // after an earlier one.
        pugi::xml_node after = wb.child("sheets");
        for (const char *n : {"functionGroups", "externalReferences", "definedNames"})
            if (wb.child(n)) after = wb.child(n);
        calc = wb.insert_child_after("calcPr", after);
    }
    if (calc.attribute("fullCalcOnLoad")) calc.attribute("fullCalcOnLoad") = 1;
    else calc.append_attribute("fullCalcOnLoad") = 1;
    bool typesChanged = false, relsChanged = false;
    // The chain is known in three places: its entry, its content type and its relationship. They
    // go together, since a package that names a part it does not hold counts as damaged.
    for (pugi::xml_node o : d->contentTypes.child("Types").children("Override"))
        if (std::string(o.attribute("PartName").value()) == "/xl/calcChain.xml") {
            d->contentTypes.child("Types").remove_child(o);
            typesChanged = true;
            // The loop has to end here, because its iterator stands on the node just removed.
            break;
        }
    for (pugi::xml_node rel : d->workbookRels.child("Relationships").children("Relationship"))
        if (std::string(rel.attribute("Type").value()).find("/calcChain") != std::string::npos) {
            d->workbookRels.child("Relationships").remove_child(rel);
            relsChanged = true;
            break;
        }

    // Owns the bytes until the archive is closed: zip_source_buffer is told not to take them over
    // and reads them only in zip_close.
    std::vector<std::pair<std::string, QByteArray>> out;
    for (const auto &[name, data] : d->entries) {
        if (name == "xl/calcChain.xml") continue;
        QByteArray bytes = data;
        // Parsing drops the XML declaration, so the original one is cut from the entry and put
        // before the new text. A part without a declaration stays without one.
        const QByteArray decl = data.startsWith("<?xml") ? data.left(data.indexOf("?>") + 2) : QByteArray();
        auto xml = [&decl](const pugi::xml_document &doc) { return decl + Impl::text(doc); };
        // Written on every save because of fullCalcOnLoad; the parts below only when they changed.
        if (name == "xl/workbook.xml") bytes = xml(d->workbook);
        else if (name == "xl/_rels/workbook.xml.rels" && relsChanged) bytes = xml(d->workbookRels);
        else if (name == "[Content_Types].xml" && typesChanged) bytes = xml(d->contentTypes);
        else if (name == "xl/styles.xml" && d->stylesChanged) bytes = xml(d->styles);
        else if (auto it = d->sheets.find(name); it != d->sheets.end()) bytes = xml(*it->second);
        out.emplace_back(name, bytes);
    }

    // The archive is made in memory; the file writer puts it on the disk.
    zip_source_t *mem = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    if (!mem) cannotWrite(path);
    zip_t *za = zip_open_from_source(mem, ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (!za) {
        zip_source_free(mem);
        cannotWrite(path);
    }
    zip_source_keep(mem); // still ours once the archive is closed
    bool ok = true;
    for (const auto &[name, bytes] : out) {
        zip_source_t *src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t added = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (added < 0) {
            // The archive owns the source only once it was added; after a failure it still has to
            // be freed here.
            if (src) zip_source_free(src);
            ok = false;
            break;
        }
        // Deflated at zlib's own level, not at the archive's default, the
        // slowest: a sheet of tens of megabytes is written in a second.
        if (zip_set_file_compression(za, zip_uint64_t(added), ZIP_CM_DEFLATE, 6) != 0) {
            ok = false;
            break;
        }
    }
    // zip_close does the actual packing, so most errors show up here. When it fails the archive
    // stays open and must be discarded, and the kept source freed separately.
    if (!ok || zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(mem);
        cannotWrite(path);
    }
    QByteArray zipped;
    zip_stat_t st;
    zip_stat_init(&st);
    // The size of the finished archive is known only now; it sets the buffer for reading the
    // result back out of the source.
    if (zip_source_stat(mem, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(mem) == 0) {
        zipped.resize(qsizetype(st.size));
        ok = zip_source_read(mem, zipped.data(), st.size) == zip_int64_t(st.size);
        zip_source_close(mem);
    } else {
        ok = false;
    }
    // Releases the reference taken by zip_source_keep, on success and on failure alike.
    zip_source_free(mem);
    if (!ok) cannotWrite(path);
    // Reached only with a complete archive in memory, so a failure above leaves the file at path
    // untouched.
    safefile::replace(path, zipped);
}

} // namespace xl
