#include "platform/xlsxfile.h"

#include "platform/safefile.h"
#include "platform/textfile.h"
#include "platform/xlsxpatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringEncoder>

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace xls {

namespace {

QString cantOpen(const QString &path) {
    return QStringLiteral("ファイル %1 を開けません。").arg(QDir::toNativeSeparators(path));
}

// ---- writer ------------------------------------------------------------------------
uint8_t lxwBorder(const Border &b) {
    if (!b.present()) return LXW_BORDER_NONE;
    const bool medium = b.weight == WeightMedium || b.weight == WeightThick;
    switch (b.style) {
    case LineDash: return medium ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case LineDot: return LXW_BORDER_DOTTED;
    case LineDouble: return LXW_BORDER_DOUBLE;
    case LineDashDot: return medium ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case LineDashDotDot: return medium ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case LineSlantDashDot: return LXW_BORDER_SLANT_DASH_DOT;
    default: break;
    }
    switch (b.weight) {
    case WeightHairline: return LXW_BORDER_HAIR;
    case WeightMedium: return LXW_BORDER_MEDIUM;
    case WeightThick: return LXW_BORDER_THICK;
    default: return LXW_BORDER_THIN;
    }
}

// Every text goes into the file as XML can hold it.
QByteArray utf8(const QString &s) { return xmlSafe(s).toUtf8(); }

lxw_color_t lxwColor(int rgb) { return rgb == 0 ? LXW_COLOR_BLACK : lxw_color_t(rgb); }

const QString kNumError = QStringLiteral("#NUM!");

// Cell address -> the type its stored result must have ('e', 'b').
using ResultTypes = QHash<QString, char>;

// Gives the cells of each sheet their result type ("t" of the cell) in the
// written file; false when the file cannot be changed. The archive is changed
// in memory and written back into the same file, the changed sheets
// compressed as the writer compresses the rest.
bool storeResultTypes(const QString &file, const std::vector<ResultTypes> &sheets) {
    if (std::all_of(sheets.begin(), sheets.end(), [](const ResultTypes &t) { return t.isEmpty(); })) return true;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    in.close();
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t *archive = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zerr);
    zip_t *z = archive ? zip_open_from_source(archive, 0, &zerr) : nullptr;
    zip_error_fini(&zerr);
    if (!z) {
        if (archive) zip_source_free(archive);
        return false;
    }
    zip_source_keep(archive); // read back once the archive is closed
    std::vector<std::string> parts; // each kept until the archive is closed
    parts.reserve(sheets.size());
    bool ok = true;
    for (size_t i = 0; ok && i < sheets.size(); ++i) {
        if (sheets[i].isEmpty()) continue;
        const std::string name = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
        zip_stat_t st;
        zip_stat_init(&st);
        zip_int64_t index = zip_get_num_entries(z, 0) - 1;
        while (index >= 0 && (zip_stat_index(z, zip_uint64_t(index), 0, &st) != 0 || name != st.name)) --index;
        zip_file_t *f = nullptr;
        if (index < 0 || !(f = zip_fopen_index(z, zip_uint64_t(index), 0))) {
            ok = false;
            break;
        }
        std::string xml(size_t(st.size), '\0');
        ok = zip_fread(f, xml.data(), st.size) == zip_int64_t(st.size);
        zip_fclose(f);
        pugi::xml_document d;
        if (!ok || !d.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration)) {
            ok = false;
            break;
        }
        for (pugi::xml_node row : d.child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c")) {
                const auto t = sheets[i].constFind(QString::fromUtf8(c.attribute("r").value()));
                if (t == sheets[i].constEnd()) continue;
                pugi::xml_attribute a = c.attribute("t");
                if (!a) a = c.insert_attribute_after("t", c.attribute("r"));
                a.set_value(*t == 'e' ? "e" : "b");
            }
        std::ostringstream out;
        d.save(out, "", pugi::format_raw, pugi::encoding_utf8);
        parts.push_back(out.str());
        zip_source_t *src = zip_source_buffer(z, parts.back().data(), parts.back().size(), 0);
        const zip_int64_t added = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (added < 0) {
            if (src) zip_source_free(src);
            ok = false;
        } else {
            // Deflated at the writer's own level (zlib's default) instead of the
            // archive's default, the slowest. Asked as the default method: a
            // request for the method the entry had already is taken for none.
            ok = zip_set_file_compression(z, zip_uint64_t(added), ZIP_CM_DEFAULT, 6) == 0;
        }
    }
    if (!ok || zip_close(z) != 0) {
        zip_discard(z);
        zip_source_free(archive);
        return false;
    }
    QByteArray changed;
    zip_stat_t st;
    zip_stat_init(&st);
    ok = zip_source_stat(archive, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(archive) == 0;
    if (ok) {
        changed.resize(qsizetype(st.size));
        ok = zip_source_read(archive, changed.data(), st.size) == zip_int64_t(st.size);
        zip_source_close(archive);
    }
    zip_source_free(archive);
    QFile out(file);
    return ok && out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(changed) == changed.size() &&
           out.flush();
}

class Writer {
public:
    Writer(const Workbook &wb, lxw_workbook *book) : wb_(wb), book_(book) {}

    lxw_format *format(int index) {
        if (index >= int(cache_.size())) cache_.resize(size_t(index) + 1, nullptr);
        if (cache_[index]) return cache_[index];
        const Format &f = wb_.format(index);
        lxw_format *x = workbook_add_format(book_);
        format_set_font_name(x, utf8(f.fontName.isEmpty() ? wb_.defaultFontName : f.fontName).constData());
        format_set_font_size(x, f.fontSize > 0 ? f.fontSize : wb_.defaultFontSize);
        if (f.bold) format_set_bold(x);
        if (f.italic) format_set_italic(x);
        if (f.underline == Underline::Single) format_set_underline(x, LXW_UNDERLINE_SINGLE);
        else if (f.underline == Underline::Double) format_set_underline(x, LXW_UNDERLINE_DOUBLE);
        if (f.fontColor >= 0) format_set_font_color(x, lxwColor(f.fontColor));
        static const uint8_t h[] = {LXW_ALIGN_NONE,    LXW_ALIGN_NONE,          LXW_ALIGN_LEFT,
                                    LXW_ALIGN_CENTER,  LXW_ALIGN_RIGHT,         LXW_ALIGN_FILL,
                                    LXW_ALIGN_JUSTIFY, LXW_ALIGN_CENTER_ACROSS, LXW_ALIGN_DISTRIBUTED};
        if (f.hAlign > HGeneral && f.hAlign <= HDistributed) format_set_align(x, h[f.hAlign]);
        static const uint8_t v[] = {LXW_ALIGN_NONE,
                                    LXW_ALIGN_VERTICAL_TOP,
                                    LXW_ALIGN_VERTICAL_CENTER,
                                    LXW_ALIGN_VERTICAL_BOTTOM,
                                    LXW_ALIGN_VERTICAL_JUSTIFY,
                                    LXW_ALIGN_VERTICAL_DISTRIBUTED};
        if (f.vAlign >= VTop && f.vAlign <= VDistributed && f.vAlign != VBottom) format_set_align(x, v[f.vAlign]);
        if (f.orientation != 0) format_set_rotation(x, int16_t(f.orientation == 255 ? 270 : f.orientation));
        if (f.wrap) format_set_text_wrap(x);
        if (f.shrink) format_set_shrink(x);
        if (f.left.present()) format_set_left(x, lxwBorder(f.left));
        if (f.right.present()) format_set_right(x, lxwBorder(f.right));
        if (f.top.present()) format_set_top(x, lxwBorder(f.top));
        if (f.bottom.present()) format_set_bottom(x, lxwBorder(f.bottom));
        if (f.diagonalDown.present()) {
            format_set_diag_type(x, LXW_DIAGONAL_BORDER_DOWN);
            format_set_diag_border(x, lxwBorder(f.diagonalDown));
        }
        if (!f.numberFormat.isEmpty()) format_set_num_format(x, utf8(f.numberFormat).constData());
        if (f.interiorColor >= 0) {
            format_set_pattern(x, LXW_PATTERN_SOLID);
            format_set_bg_color(x, lxwColor(f.interiorColor));
        }
        cache_[index] = x;
        return x;
    }

    void sheet(const Sheet &s) {
        lxw_worksheet *ws = workbook_add_worksheet(book_, utf8(s.name()).constData());
        if (!ws) throw std::runtime_error("bad sheet name");
        typed_.emplace_back();
        for (int c = 0; c < s.columnCount(); ++c) {
            const double w = s.columnWidth(c);
            const bool hidden = s.columnHidden(c);
            if (w < 0 && !hidden) continue;
            lxw_row_col_options opt{};
            opt.hidden = hidden ? 1 : 0;
            check(worksheet_set_column_opt(ws, lxw_col_t(c), lxw_col_t(c), w < 0 ? LXW_DEF_COL_WIDTH : w, nullptr,
                                           hidden ? &opt : nullptr));
        }
        for (int r = 0; r < s.rowHeightCount(); ++r)
            if (s.rowHeight(r) >= 0) check(worksheet_set_row(ws, lxw_row_t(r), s.rowHeight(r), nullptr));
        // Merges first: libxlsxwriter fills a merged block with blanks, which
        // the cells below then replace with their own contents and formats.
        for (const Merge &m : s.merges())
            check(worksheet_merge_range(ws, lxw_row_t(m.r1), lxw_col_t(m.c1), lxw_row_t(m.r2), lxw_col_t(m.c2), "",
                                        format(s.cell(m.r1, m.c1).fmt)));
        for (int r = 0; r < s.rowCount(); ++r)
            for (int c = 0; c < s.colCount(r); ++c) cell(ws, r, c, s.cell(r, c));
        page(ws, s.pageSetup());
    }

    // Each sheet's cells whose result is an error ('e') or a boolean ('b'),
    // by address: libxlsxwriter stores a formula's result as a number or a
    // text only, and storeResultTypes gives them their own type afterwards.
    const std::vector<ResultTypes> &resultTypes() const { return typed_; }

private:
    const Workbook &wb_;
    lxw_workbook *book_;
    std::vector<lxw_format *> cache_;
    std::vector<ResultTypes> typed_;
    // One buffer for the texts of the cells, one at a time: the library
    // copies what it keeps.
    QStringEncoder encoder_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    QByteArray buffer_;

    // The text as utf8() gives it, in the buffer, until the next one.
    const char *text(const QString &s) {
        const QString safe = xmlSafe(s);
        buffer_.resize(encoder_.requiredSpace(safe.size()) + 1);
        char *end = encoder_.appendToBuffer(buffer_.data(), safe);
        *end = '\0';
        return buffer_.constData();
    }

    static void check(lxw_error e) {
        if (e != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(e));
    }

    void cell(lxw_worksheet *ws, int r, int c, const Cell &cell) {
        if (cell.type == CellType::Blank && cell.fmt == 0) return;
        lxw_format *f = format(cell.fmt);
        const auto row = lxw_row_t(r);
        const auto col = lxw_col_t(c);
        switch (cell.type) {
        case CellType::Blank: check(worksheet_write_blank(ws, row, col, f)); break;
        case CellType::Number:
            if (std::isfinite(cell.number)) check(worksheet_write_number(ws, row, col, cell.number, f));
            else error(ws, r, c, QString(), kNumError, f);
            break;
        case CellType::String: check(worksheet_write_string(ws, row, col, text(cell.text), f)); break;
        case CellType::Error: error(ws, r, c, QString(), cell.text, f); break;
        case CellType::Formula: {
            const Value v = cell.result();
            switch (v.kind) {
            case Value::String:
                check(worksheet_write_formula_str(ws, row, col, utf8(cell.formula).constData(), f, text(v.text)));
                break;
            case Value::Error: error(ws, r, c, cell.formula, v.text, f); break;
            case Value::Bool:
                check(worksheet_write_formula_num(ws, row, col, text(cell.formula), f, v.number != 0 ? 1 : 0));
                typed_.back().insert(refName(r, c), 'b');
                break;
            case Value::Number:
            case Value::Empty:
                if (std::isfinite(v.number)) check(worksheet_write_formula_num(ws, row, col, text(cell.formula), f, v.number));
                else error(ws, r, c, cell.formula, kNumError, f);
                break;
            }
            break;
        }
        }
    }

    // An error value: the formula with the error as its result, or the error
    // alone (a formula of the error literal) when formula is "".
    void error(lxw_worksheet *ws, int r, int c, const QString &formula, const QString &error, lxw_format *f) {
        const QByteArray text = utf8(error);
        check(worksheet_write_formula_str(ws, lxw_row_t(r), lxw_col_t(c),
                                          utf8(formula.isEmpty() ? "=" + error : formula).constData(), f,
                                          text.constData()));
        typed_.back().insert(refName(r, c), 'e');
    }

    static void page(lxw_worksheet *ws, const PageSetup &p) {
        if (p.orientation == PageSetup::Portrait) worksheet_set_portrait(ws);
        else if (p.orientation == PageSetup::Landscape) worksheet_set_landscape(ws);
        if (p.paper > 0) worksheet_set_paper(ws, uint8_t(p.paper));
        auto inch = [](double pt) { return pt < 0 ? -1.0 : pt / 72.0; };
        if (p.marginLeft >= 0 || p.marginRight >= 0 || p.marginTop >= 0 || p.marginBottom >= 0)
            worksheet_set_margins(ws, inch(p.marginLeft), inch(p.marginRight), inch(p.marginTop), inch(p.marginBottom));
        // The library's header and footer options take only a margin above 0,
        // so the sheet's own fields are set; it writes them into pageMargins.
        if (p.marginHeader >= 0) ws->margin_header = inch(p.marginHeader);
        if (p.marginFooter >= 0) ws->margin_footer = inch(p.marginFooter);
        if (p.centerHorizontally) worksheet_center_horizontally(ws);
        if (p.centerVertically) worksheet_center_vertically(ws);
        if (p.fitWide > 0 || p.fitTall > 0) worksheet_fit_to_pages(ws, uint16_t(p.fitWide), uint16_t(p.fitTall));
        if (!p.printArea.isEmpty()) {
            const qsizetype colon = p.printArea.indexOf(u':');
            const CellRef a = parseRef(p.printArea.left(colon));
            const CellRef b = colon < 0 ? a : parseRef(p.printArea.mid(colon + 1));
            if (a.valid() && b.valid())
                check(worksheet_print_area(ws, lxw_row_t(a.row), lxw_col_t(a.col), lxw_row_t(b.row), lxw_col_t(b.col)));
        }
        // A break before row n (1-based) lies under the 0-based row n - 1.
        auto breaks = [](std::vector<int> list) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
            std::erase_if(list, [](int n) { return n < 2; });
            if (list.size() > 1023) list.resize(1023);
            std::vector<lxw_row_t> out;
            for (int n : list) out.push_back(lxw_row_t(n - 1));
            out.push_back(0);
            return out;
        };
        if (!p.rowBreaks.empty()) {
            auto b = breaks(p.rowBreaks);
            if (b.size() > 1) check(worksheet_set_h_pagebreaks(ws, b.data()));
        }
        if (!p.colBreaks.empty()) {
            auto b = breaks(p.colBreaks);
            std::vector<lxw_col_t> cols(b.begin(), b.end());
            if (cols.size() > 1) check(worksheet_set_v_pagebreaks(ws, cols.data()));
        }
    }
};

// ---- reader --------------------------------------------------------------------------
// A shared formula as it stands in a cell `dr` rows and `dc` columns away
// from the cell that holds its text: relative references move with it.
QString shiftedFormula(const QString &f, int dr, int dc) {
    static const QRegularExpression ref(QStringLiteral("(\\$?)([A-Z]{1,3})(\\$?)([0-9]+)"));
    auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; };
    QString out;
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar c = f[i];
        if (c == u'"' || c == u'\'') { // a text or a quoted sheet name, as it is
            const qsizetype end = f.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? f.size() : end + 1;
            out += f.mid(i, stop - i);
            i = stop;
            continue;
        }
        const QRegularExpressionMatch m =
            ref.match(f, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        const qsizetype end = m.hasMatch() ? m.capturedEnd() : i;
        if (m.hasMatch() && (i == 0 || !word(f[i - 1])) &&
            (end == f.size() || (!word(f[end]) && f[end] != u'(' && f[end] != u'!'))) {
            int col = columnIndex(m.captured(2)), row = m.captured(4).toInt() - 1;
            if (m.captured(1).isEmpty()) col += dc;
            if (m.captured(3).isEmpty()) row += dr;
            if (col < 0 || row < 0 || col >= kMaxCols || row >= kMaxRows) out += QStringLiteral("#REF!");
            else out += m.captured(1) + columnName(col) + m.captured(3) + QString::number(row + 1);
            i = end;
            continue;
        }
        // Past the rest of a name, so that no reference starts inside it.
        qsizetype j = i + 1;
        if (word(c))
            while (j < f.size() && word(f[j])) ++j;
        out += f.mid(i, j - i);
        i = j;
    }
    return out;
}

QString attr(const pugi::xml_node &n, const char *name) { return QString::fromUtf8(n.attribute(name).value()); }

// Text of a string item: its <t> and the <t> of its runs, without phonetic runs.
QString itemText(const pugi::xml_node &si) {
    QString text;
    for (pugi::xml_node n : si.children()) {
        const std::string name = n.name();
        if (name == "t") text += QString::fromUtf8(n.text().get());
        else if (name == "r") text += QString::fromUtf8(n.child("t").text().get());
    }
    return text;
}

Border readBorder(const pugi::xml_node &n) {
    const std::string st = n.attribute("style").value();
    if (st.empty() || st == "none") return {};
    static const std::map<std::string, Border> map = {{"thin", {LineContinuous, WeightThin}},
                                                      {"hair", {LineContinuous, WeightHairline}},
                                                      {"medium", {LineContinuous, WeightMedium}},
                                                      {"thick", {LineContinuous, WeightThick}},
                                                      {"dashed", {LineDash, WeightThin}},
                                                      {"mediumDashed", {LineDash, WeightMedium}},
                                                      {"dotted", {LineDot, WeightThin}},
                                                      {"double", {LineDouble, WeightThick}},
                                                      {"dashDot", {LineDashDot, WeightThin}},
                                                      {"mediumDashDot", {LineDashDot, WeightMedium}},
                                                      {"dashDotDot", {LineDashDotDot, WeightThin}},
                                                      {"mediumDashDotDot", {LineDashDotDot, WeightMedium}},
                                                      {"slantDashDot", {LineSlantDashDot, WeightMedium}}};
    auto it = map.find(st);
    return it == map.end() ? Border{LineContinuous, WeightThin} : it->second;
}

int readColor(const pugi::xml_node &n) {
    const QString rgb = attr(n, "rgb");
    if (rgb.isEmpty()) return -1;
    bool ok = false;
    const int v = rgb.right(6).toInt(&ok, 16);
    return ok ? v : -1;
}

QString builtinNumberFormat(int id) {
    static const QHash<int, QString> map = {{1, "0"},
                                            {2, "0.00"},
                                            {3, "#,##0"},
                                            {4, "#,##0.00"},
                                            {9, "0%"},
                                            {10, "0.00%"},
                                            {11, "0.00E+00"},
                                            {12, "# ?/?"},
                                            {13, "# ??/??"},
                                            {14, "m/d/yy"},
                                            {15, "d-mmm-yy"},
                                            {16, "d-mmm"},
                                            {17, "mmm-yy"},
                                            {18, "h:mm AM/PM"},
                                            {19, "h:mm:ss AM/PM"},
                                            {20, "h:mm"},
                                            {21, "h:mm:ss"},
                                            {22, "m/d/yy h:mm"},
                                            {37, "#,##0 ;(#,##0)"},
                                            {38, "#,##0 ;[Red](#,##0)"},
                                            {39, "#,##0.00;(#,##0.00)"},
                                            {40, "#,##0.00;[Red](#,##0.00)"},
                                            {45, "mm:ss"},
                                            {46, "[h]:mm:ss"},
                                            {47, "mmss.0"},
                                            {48, "##0.0E+0"},
                                            {49, "@"}};
    return map.value(id);
}

class Reader {
public:
    explicit Reader(const QString &path) : path_(path) {
        int err = 0;
        zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!z) throw txt::FileError(cantOpen(path).toStdString());
        const zip_int64_t n = zip_get_num_entries(z, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            zip_stat_t st;
            if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) continue;
            zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
            if (!f) continue;
            QByteArray data(qsizetype(st.size), Qt::Uninitialized);
            const zip_int64_t got = zip_fread(f, data.data(), st.size);
            zip_fclose(f);
            if (got == zip_int64_t(st.size)) parts_.insert(QString::fromUtf8(st.name), data);
        }
        zip_discard(z); // read only: nothing to write back
    }

    Workbook read() {
        Workbook wb;
        pugi::xml_document book = doc(QStringLiteral("xl/workbook.xml"));
        pugi::xml_document rels = doc(QStringLiteral("xl/_rels/workbook.xml.rels"));
        QHash<QString, QString> target;
        for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
            target.insert(attr(r, "Id"),
                          QString::fromStdString(xl::partTarget("xl/workbook.xml", r.attribute("Target").value())));
        readStrings();
        readStyles(wb);
        // A part is read once, however many sheets name it.
        QHash<QString, std::shared_ptr<pugi::xml_document>> sheetParts;
        for (pugi::xml_node s : book.child("workbook").child("sheets").children("sheet")) {
            Sheet &sheet = wb.addSheet(attr(s, "name"));
            const QString part = target.value(attr(s, "r:id"));
            sheet.setPart(part);
            std::shared_ptr<pugi::xml_document> &d = sheetParts[part];
            if (!d) d = std::make_shared<pugi::xml_document>(doc(part));
            readSheet(sheet, *d);
        }
        for (pugi::xml_node d : book.child("workbook").child("definedNames").children("definedName")) {
            if (attr(d, "name") != u"_xlnm.Print_Area" || d.attribute("localSheetId").empty()) continue;
            const int i = d.attribute("localSheetId").as_int();
            if (i >= 0 && i < wb.sheetCount()) {
                QString area = QString::fromUtf8(d.text().get());
                area = area.mid(area.lastIndexOf(u'!') + 1).remove(u'$');
                wb.sheetAt(i).pageSetup().printArea = area;
            }
        }
        return wb;
    }

private:
    QString path_;
    QHash<QString, QByteArray> parts_;
    QStringList strings_;
    std::vector<int> xfFormat_; // style index -> model format index

    pugi::xml_document doc(const QString &name) {
        pugi::xml_document d;
        const auto it = parts_.constFind(name);
        if (it == parts_.constEnd() || !d.load_buffer(it->constData(), size_t(it->size())))
            throw txt::FileError(cantOpen(path_).toStdString());
        return d;
    }

    void readStrings() {
        if (!parts_.contains(QStringLiteral("xl/sharedStrings.xml"))) return;
        pugi::xml_document d = doc(QStringLiteral("xl/sharedStrings.xml"));
        for (pugi::xml_node si : d.child("sst").children("si")) strings_ << itemText(si);
    }

    void readStyles(Workbook &wb) {
        if (!parts_.contains(QStringLiteral("xl/styles.xml"))) return;
        pugi::xml_document d = doc(QStringLiteral("xl/styles.xml"));
        pugi::xml_node ss = d.child("styleSheet");
        QHash<int, QString> numFmts;
        for (pugi::xml_node n : ss.child("numFmts").children("numFmt"))
            numFmts.insert(n.attribute("numFmtId").as_int(), attr(n, "formatCode"));
        std::vector<pugi::xml_node> fonts, fills, borders;
        for (pugi::xml_node n : ss.child("fonts").children("font")) fonts.push_back(n);
        for (pugi::xml_node n : ss.child("fills").children("fill")) fills.push_back(n);
        for (pugi::xml_node n : ss.child("borders").children("border")) borders.push_back(n);
        for (pugi::xml_node xf : ss.child("cellXfs").children("xf")) {
            Format f;
            const size_t font = xf.attribute("fontId").as_uint();
            if (font < fonts.size()) {
                pugi::xml_node fn = fonts[font];
                f.fontName = attr(fn.child("name"), "val");
                f.fontSize = fn.child("sz").attribute("val").as_double();
                f.bold = bool(fn.child("b")) && fn.child("b").attribute("val").as_bool(true);
                f.italic = bool(fn.child("i")) && fn.child("i").attribute("val").as_bool(true);
                if (fn.child("u")) {
                    const std::string u = fn.child("u").attribute("val").value();
                    f.underline = u == "double" ? Underline::Double : u == "none" ? Underline::None : Underline::Single;
                }
                if (fn.child("color")) f.fontColor = readColor(fn.child("color"));
                if (f.fontName == wb.defaultFontName) f.fontName.clear();
                if (f.fontSize == wb.defaultFontSize) f.fontSize = 0;
            }
            const size_t fill = xf.attribute("fillId").as_uint();
            if (fill < fills.size()) {
                pugi::xml_node pf = fills[fill].child("patternFill");
                if (std::string(pf.attribute("patternType").value()) == "solid")
                    f.interiorColor = readColor(pf.child("fgColor"));
            }
            const size_t border = xf.attribute("borderId").as_uint();
            if (border < borders.size()) {
                f.left = readBorder(borders[border].child("left"));
                f.right = readBorder(borders[border].child("right"));
                f.top = readBorder(borders[border].child("top"));
                f.bottom = readBorder(borders[border].child("bottom"));
                if (borders[border].attribute("diagonalDown").as_bool())
                    f.diagonalDown = readBorder(borders[border].child("diagonal"));
            }
            const int nf = xf.attribute("numFmtId").as_int();
            f.numberFormat = numFmts.contains(nf) ? numFmts.value(nf) : builtinNumberFormat(nf);
            if (pugi::xml_node al = xf.child("alignment")) {
                static const std::map<std::string, int> h = {{"left", HLeft},
                                                             {"center", HCenter},
                                                             {"right", HRight},
                                                             {"fill", HFill},
                                                             {"justify", HJustify},
                                                             {"centerContinuous", HCenterAcross},
                                                             {"distributed", HDistributed}};
                static const std::map<std::string, int> v = {{"top", VTop},
                                                             {"center", VCenter},
                                                             {"bottom", VBottom},
                                                             {"justify", VJustify},
                                                             {"distributed", VDistributed}};
                auto hi = h.find(al.attribute("horizontal").value());
                if (hi != h.end()) f.hAlign = hi->second;
                auto vi = v.find(al.attribute("vertical").value());
                if (vi != v.end()) f.vAlign = vi->second;
                f.wrap = al.attribute("wrapText").as_bool();
                f.shrink = al.attribute("shrinkToFit").as_bool();
                const int rot = al.attribute("textRotation").as_int();
                f.orientation = rot == 255 ? 255 : rot > 90 ? 90 - rot : rot;
            }
            xfFormat_.push_back(wb.intern(f));
        }
    }

    Value typedValue(const std::string &t, const pugi::xml_node &c) const {
        const QString v = QString::fromUtf8(c.child("v").text().get());
        if (t == "s") {
            const int i = v.toInt();
            return Value::str(i >= 0 && i < strings_.size() ? strings_[i] : QString());
        }
        if (t == "inlineStr") return Value::str(itemText(c.child("is")));
        if (t == "str") return Value::str(v);
        if (t == "b") return Value::boolean(v == u"1");
        if (t == "e") return Value::error(v);
        if (!c.child("v")) return Value();
        return Value::num(v.toDouble());
    }

    void readSheet(Sheet &s, const pugi::xml_document &d) {
        pugi::xml_node ws = d.child("worksheet");
        struct Shared {
            CellRef at;
            QString text;
        };
        QHash<int, Shared> shared; // the cells holding the texts of shared formulas
        for (pugi::xml_node col : ws.child("cols").children("col")) {
            const int first = col.attribute("min").as_int() - 1, last = col.attribute("max").as_int() - 1;
            const double stored = col.attribute("width").as_double();
            const bool hidden = col.attribute("hidden").as_bool();
            // Back from the stored width (with its padding) to column-width units.
            const double pixels = std::round(stored * 7);
            const double width = pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
            for (int c = first; c <= last && c < kMaxCols && c >= 0; ++c) {
                if (col.attribute("customWidth").as_bool() || hidden)
                    s.setColumnWidth(c, hidden && width == 0 ? 0 : width);
                s.setColumnHidden(c, hidden);
            }
        }
        int r = -1;
        for (pugi::xml_node row : ws.child("sheetData").children("row")) {
            // A row without its number follows the one before.
            r = row.attribute("r") ? row.attribute("r").as_int() - 1 : r + 1;
            if ((row.attribute("customHeight").as_bool() || row.attribute("ht")) && r >= 0 && r < kMaxRows)
                s.setRowHeight(r, row.attribute("ht").as_double());
            for (pugi::xml_node c : row.children("c")) {
                const CellRef ref = parseRef(attr(c, "r"));
                if (!ref.valid()) continue;
                Cell &cell = s.at(ref.row, ref.col);
                const size_t style = c.attribute("s").as_uint();
                cell.fmt = style < xfFormat_.size() ? xfFormat_[style] : 0;
                const std::string t = c.attribute("t").value();
                const Value v = typedValue(t, c);
                if (pugi::xml_node f = c.child("f")) {
                    cell.type = CellType::Formula;
                    QString text = QString::fromUtf8(f.text().get());
                    if (std::string(f.attribute("t").value()) == "shared") {
                        const int si = f.attribute("si").as_int();
                        if (f.attribute("ref") && !text.isEmpty()) shared.insert(si, {ref, text});
                        else if (const auto it = shared.constFind(si); it != shared.constEnd())
                            text = shiftedFormula(it->text, ref.row - it->at.row, ref.col - it->at.col);
                    }
                    cell.formula = u'=' + text;
                    cell.setResult(v);
                    continue;
                }
                switch (v.kind) {
                case Value::Number:
                case Value::Bool:
                    cell.type = CellType::Number;
                    cell.number = v.number;
                    break;
                case Value::String:
                    cell.type = CellType::String;
                    cell.text = v.text;
                    break;
                case Value::Error:
                    cell.type = CellType::Error;
                    cell.text = v.text;
                    break;
                case Value::Empty: break;
                }
            }
        }
        for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell")) {
            const QString ref = attr(m, "ref");
            const qsizetype colon = ref.indexOf(u':');
            const CellRef a = parseRef(ref.left(colon)), b = parseRef(ref.mid(colon + 1));
            if (colon > 0 && a.valid() && b.valid()) s.addMerge({a.row, a.col, b.row, b.col});
        }
        PageSetup &p = s.pageSetup();
        if (pugi::xml_node po = ws.child("printOptions")) {
            p.centerHorizontally = po.attribute("horizontalCentered").as_bool();
            p.centerVertically = po.attribute("verticalCentered").as_bool();
        }
        if (pugi::xml_node pm = ws.child("pageMargins")) {
            p.marginLeft = pm.attribute("left").as_double() * 72;
            p.marginRight = pm.attribute("right").as_double() * 72;
            p.marginTop = pm.attribute("top").as_double() * 72;
            p.marginBottom = pm.attribute("bottom").as_double() * 72;
            auto points = [&](const char *name) {
                const pugi::xml_attribute a = pm.attribute(name);
                return a ? a.as_double() * 72 : -1.0;
            };
            p.marginHeader = points("header");
            p.marginFooter = points("footer");
        }
        p.paper = ws.child("pageSetup").attribute("paperSize").as_int(); // 0 when the file names none
        if (pugi::xml_node ps = ws.child("pageSetup")) {
            const std::string o = ps.attribute("orientation").value();
            p.orientation = o == "landscape"  ? PageSetup::Landscape
                            : o == "portrait" ? PageSetup::Portrait
                                              : PageSetup::Default;
            if (ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool()) {
                p.fitWide = ps.attribute("fitToWidth").as_int(1);
                p.fitTall = ps.attribute("fitToHeight").as_int(1);
            }
        }
        for (pugi::xml_node b : ws.child("rowBreaks").children("brk"))
            p.rowBreaks.push_back(b.attribute("id").as_int() + 1);
        for (pugi::xml_node b : ws.child("colBreaks").children("brk"))
            p.colBreaks.push_back(b.attribute("id").as_int() + 1);
    }
};

} // namespace

Format asWritten(const Workbook &wb, Format f) {
    if (f.wrap || f.hAlign == HJustify || f.hAlign == HFill || f.hAlign == HDistributed) f.shrink = false;
    if (f.fontName == wb.defaultFontName) f.fontName.clear();
    if (f.fontSize == wb.defaultFontSize) f.fontSize = 0;
    return f;
}

void writeXlsx(const Workbook &wb, const QString &path) {
    safefile::replace(path, [&wb](int, const QString &temp) {
        lxw_workbook *book = workbook_new(QFile::encodeName(temp).constData());
        if (!book) return EIO;
        int err = 0;
        std::vector<ResultTypes> types;
        try {
            Writer w(wb, book);
            for (int i = 0; i < wb.sheetCount(); ++i) w.sheet(wb.sheetAt(i));
            if (wb.sheetCount() == 0) workbook_add_worksheet(book, nullptr);
            types = w.resultTypes();
        } catch (const std::exception &) {
            err = EIO;
        }
        errno = 0;
        if (workbook_close(book) != LXW_NO_ERROR && !err) err = errno ? errno : EIO;
        if (!err && !storeResultTypes(temp, types)) err = EIO;
        return err;
    });
}

Workbook readXlsx(const QString &path) { return Reader(path).read(); }

} // namespace xls
