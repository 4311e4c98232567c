/*
 * Stores cells in rows that grow on demand, and formats in one table that cells point into by
 * index. A format change alters a copy of the old entry and interns it, so cells sharing an index
 * do not disturb each other; Range::set also remembers past changes to skip that work. Value
 * setters clear the cell first but keep its format index. The A1 setters throw on a bad address,
 * while reading one gives a blank. Sheets point back to their workbook, so moving a workbook must
 * update them.
 */
#include "platform/workbook.h"

#include "platform/numbers.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace xls {

// ---- format -------------------------------------------------------------------
Border &Format::border(Edge e) {
    // EdgeBottom has no case of its own: it and any unlisted value land on bottom, so a new edge
    // needs a case here.
    switch (e) {
    case EdgeLeft: return left;
    case EdgeRight: return right;
    case EdgeTop: return top;
    case EdgeDiagonalDown: return diagonalDown;
    default: return bottom;
    }
}

// The cast only lets the const overload reuse the switch; nothing is written through it.
const Border &Format::border(Edge e) const { return const_cast<Format *>(this)->border(e); }

// Formats equal under operator== must hash equal, so this may use only what that comparison
// covers. Collisions are harmless, as the table then compares whole formats.
size_t qHash(const Format &f, size_t seed) {
    const int flags = int(f.bold) | int(f.italic) << 1 | int(f.wrap) << 2 | int(f.shrink) << 3 | int(f.underline) << 4;
    auto edge = [](const Border &b) { return b.style * 8 + b.weight; };
    return qHashMulti(seed, f.fontName, f.fontSize, flags, f.fontColor, f.hAlign * 16 + f.vAlign, f.orientation,
                      edge(f.left), edge(f.right), edge(f.top), edge(f.bottom), edge(f.diagonalDown), f.numberFormat,
                      f.interiorColor);
}

static_assert(sizeof(Cell) <= 64, "a cell stays within 64 bytes");

// The type test matters because a literal keeps its own value in number and text, which must not
// pass for a result.
Value Cell::result() const {
    Value v;
    if (type != CellType::Formula) return v;
    v.kind = resultKind;
    v.number = number;
    v.text = text;
    return v;
}

// Leaves type alone, so it is meant for a formula cell; on a literal it would overwrite the value.
void Cell::setResult(const Value &v) {
    resultKind = v.kind;
    number = v.number;
    text = v.text;
}

Value Cell::value() const {
    switch (type) {
    case CellType::Number: return Value::num(number);
    case CellType::String: return Value::str(text);
    case CellType::Error: return Value::error(text);
    case CellType::Formula: return result();
    case CellType::Blank: break;
    }
    return Value();
}

// ---- addresses ----------------------------------------------------------------
int columnIndex(QStringView letters) {
    // Three letters reach past the last column, and the limit keeps col small: "ZZZ" is 18278.
    if (letters.isEmpty() || letters.size() > 3) return -1;
    int col = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.unicode();
        const char16_t c = u >= 128 ? ch.toUpper().unicode() : u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
        if (c < u'A' || c > u'Z') return -1;
        // Base 26 with digits 1 to 26 and no zero: "AB" gives 1, then 1 * 26 + 2 = 28, returned as
        // 27.
        col = col * 26 + (c - u'A' + 1);
    }
    return col - 1 < kMaxCols ? col - 1 : -1;
}

QString columnName(int col) {
    QString name;
    // The inverse of columnIndex. Subtracting 1 before each division makes 26 a "Z" instead of a
    // carry: column 27 starts at n = 28, gives "B", then n = 1 gives "A", so "AB". A negative
    // column gives an empty name.
    for (int n = col + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString refName(int row, int col) { return columnName(col) + QString::number(row + 1); }

CellRef parseRef(QStringView a1) {
    qsizetype i = 0;
    const qsizetype n = a1.size();
    if (i < n && a1[i] == u'$') ++i;
    const qsizetype c0 = i;
    while (i < n && a1[i].isLetter() && a1[i].unicode() < 128) ++i;
    // With no letters the view is empty and columnIndex returns -1, which the test below rejects.
    const int col = columnIndex(a1.mid(c0, i - c0));
    if (i < n && a1[i] == u'$') ++i;
    const qsizetype r0 = i;
    while (i < n && a1[i].isDigit() && a1[i].unicode() < 128) ++i;
    // Digits without a leading zero: more than 7 of them make a row past the last.
    if (col < 0 || i != n || i == r0 || a1[r0] == u'0' || n - r0 > 7) return {};
    // At most 7 digits are left here, so the sum cannot overflow an int.
    int row = 0;
    for (qsizetype k = r0; k < n; ++k) row = row * 10 + (a1[k].unicode() - u'0');
    // row is still 1-based, so kMaxRows itself is the last valid row; "B40" has 40 here and
    // returns 39.
    if (row > kMaxRows) return {};
    return {row - 1, col};
}

// Digits on both sides of the point are counted together, so ".5" passes, while "5." fails for its
// empty fraction and "-" for having no digit.
bool isPlainDecimal(QStringView s) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && s[i] == u'-') ++i;
    qsizetype digits = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') ++i, ++digits;
    if (i < n && s[i] == u'.') {
        ++i;
        qsizetype frac = 0;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') ++i, ++frac;
        if (frac == 0) return false;
        digits += frac;
    }
    return digits > 0 && i == n;
}

// ---- range ----------------------------------------------------------------------
Range::Range(Sheet &s, int r1, int c1, int r2, int c2)
    : s_(&s), r1_(std::min(r1, r2)), c1_(std::min(c1, c2)), r2_(std::max(r1, r2)), c2_(std::max(c1, c2)) {
    // The corners may come in any order; once they are sorted, the smaller ones need only the
    // lower check and the larger ones only the upper.
    if (r1_ < 0 || c1_ < 0 || r2_ >= kMaxRows || c2_ >= kMaxCols) throw std::out_of_range("range outside the sheet");
}

namespace {
// The attributes Range sets one at a time (Workbook::Change); a border
// edge e is kBorder + e.
enum Attribute : int {
    kFontName,
    kFontSize,
    kBold,
    kItalic,
    kUnderline,
    kFontColor,
    kHAlign,
    kVAlign,
    kOrientation,
    kWrap,
    kShrink,
    kNumberFormat,
    kInterior,
    // Must stay last: the edges take the numbers after it, and an attribute added behind it would
    // share a key with an edge.
    kBorder
};
} // namespace

// Texts are only ever appended, so a number stays valid as a key in changes_. Font names and
// number formats share the list; the attribute keeps their keys apart.
int Workbook::textNumber(const QString &text) {
    const qsizetype i = texts_.indexOf(text);
    if (i >= 0) return int(i);
    texts_.append(text);
    return int(texts_.size() - 1);
}

template <class F>
int Workbook::changed(int from, int attribute, qint64 value, F &&change) {
    // setFormat and apply intern formats without touching changes_, so an index may lie past its
    // end.
    if (from >= int(changes_.size())) changes_.resize(size_t(from) + 1);
    for (const Change &c : changes_[size_t(from)])
        if (c.attribute == attribute && c.value == value) return c.to;
    // A copy, because other cells share the entry and intern may reallocate the table.
    Format f = format(from);
    change(f);
    const int to = intern(f);
    changes_[size_t(from)].push_back({attribute, value, to});
    return to;
}

template <class F>
Range &Range::set(int attribute, qint64 value, F &&change) {
    // The value passed in must identify the change completely, or changed() would return the
    // result of a different one. Cells of the block that do not exist yet are created, so
    // formatting an empty area enlarges the sheet.
    Workbook &wb = s_->workbook();
    int from = -1, to = 0; // cells next to each other mostly share a format
    for (int r = r1_; r <= r2_; ++r) {
        s_->at(r, c2_); // the row's cells up to the block's last one made at once
        for (int c = c1_; c <= c2_; ++c) {
            Cell &cell = s_->at(r, c);
            // from holds the old index, not the new one, so a run of equal formats needs one
            // lookup: formats 0, 0, 3, 0 need three.
            if (cell.fmt != from) {
                from = cell.fmt;
                to = wb.changed(from, attribute, value, change);
            }
            cell.fmt = to;
        }
    }
    return *this;
}

Range &Range::setFontName(const QString &name) {
    return set(kFontName, s_->workbook().textNumber(name), [&](Format &f) { f.fontName = name; });
}
Range &Range::setFontSize(double pt) {
    // The key is the bit pattern, since conversion to an integer would give 10 and 10.5 the same
    // key.
    return set(kFontSize, std::bit_cast<qint64>(pt), [&](Format &f) { f.fontSize = pt; });
}
Range &Range::setBold(bool on) {
    return set(kBold, on, [&](Format &f) { f.bold = on; });
}
Range &Range::setItalic(bool on) {
    return set(kItalic, on, [&](Format &f) { f.italic = on; });
}
Range &Range::setUnderline(Underline u) {
    return set(kUnderline, int(u), [&](Format &f) { f.underline = u; });
}
Range &Range::setFontColor(int rgb) {
    return set(kFontColor, rgb, [&](Format &f) { f.fontColor = rgb; });
}
Range &Range::setHAlign(int code) {
    return set(kHAlign, code, [&](Format &f) { f.hAlign = code; });
}
Range &Range::setVAlign(int code) {
    return set(kVAlign, code, [&](Format &f) { f.vAlign = code; });
}
Range &Range::setOrientation(int deg) {
    return set(kOrientation, deg, [&](Format &f) { f.orientation = deg; });
}
Range &Range::setWrap(bool on) {
    return set(kWrap, on, [&](Format &f) { f.wrap = on; });
}
Range &Range::setShrink(bool on) {
    return set(kShrink, on, [&](Format &f) { f.shrink = on; });
}
Range &Range::setNumberFormat(const QString &nf) {
    return set(kNumberFormat, s_->workbook().textNumber(nf), [&](Format &f) { f.numberFormat = nf; });
}
Range &Range::setInteriorColor(int rgb) {
    return set(kInterior, rgb, [&](Format &f) { f.interiorColor = rgb; });
}

Range &Range::setBorder(Edge e, int style, int weight) {
    // Style fills the upper 32 bits and weight the lower. The quint32 cast stops a negative weight
    // such as WeightMedium (-4138) from spreading its sign over the style.
    return set(kBorder + int(e), qint64(style) << 32 | quint32(weight),
               [&](Format &f) { f.border(e) = Border{style, weight}; });
}

Range &Range::merge() {
    s_->addMerge({r1_, c1_, r2_, c2_});
    return *this;
}

Range &Range::mergeAcross() {
    // A block one column wide stores no merge here, but still removes those it touches.
    for (int r = r1_; r <= r2_; ++r) s_->addMerge({r, c1_, r, c2_});
    return *this;
}

QString xmlSafe(const QString &s) {
    // Looks at neighbours in the input, not in the output, so both halves of a surrogate pair get
    // the same answer. Of two high surrogates followed by a low one, only the first is dropped.
    auto allowed = [&](qsizetype i) {
        const char16_t c = s[i].unicode();
        if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
        if (c == 0xFFFE || c == 0xFFFF) return false;
        if (QChar::isHighSurrogate(c)) return i + 1 < s.size() && s[i + 1].isLowSurrogate();
        if (QChar::isLowSurrogate(c)) return i > 0 && s[i - 1].isHighSurrogate();
        return true;
    };
    qsizetype i = 0;
    while (i < s.size() && allowed(i)) ++i;
    if (i == s.size()) return s;
    // Everything before the first forbidden character is copied at once.
    QString out = s.left(i);
    for (; i < s.size(); ++i)
        if (allowed(i)) out += s[i];
    return out;
}

// ---- sheet ----------------------------------------------------------------------
namespace {
// Stands in for every cell not made; its fmt of 0 leads to the default format.
const Cell kBlank;

void checkCell(int row, int col) {
    if (row < 0 || col < 0 || row >= kMaxRows || col >= kMaxCols) throw std::out_of_range("cell outside the sheet");
}

// Throws here so that the message names the address; at() would only report a cell outside the
// sheet.
CellRef checkedRef(const QString &a1) {
    const CellRef r = parseRef(a1);
    if (!r.valid()) throw std::invalid_argument(("bad cell address " + a1).toStdString());
    return r;
}
} // namespace

const Cell &Sheet::blank() { return kBlank; }

const Cell &Sheet::cell(const QString &a1) const {
    // A bad address becomes {-1, -1}, which the other overload answers with the blank cell.
    const CellRef r = parseRef(a1);
    return cell(r.row, r.col);
}

Cell &Sheet::grown(int row, int col) {
    // Comes first because a negative index would turn into a huge size below.
    checkCell(row, col);
    if (row >= int(rows_.size())) rows_.resize(size_t(row) + 1);
    auto &cells = rows_[row];
    // Only this row is widened, so rows differ in length. Its cells may move, so a Cell & taken
    // from the row earlier must not be used afterwards.
    if (col >= int(cells.size())) cells.resize(size_t(col) + 1);
    return cells[col];
}

const Format &Sheet::format(int row, int col) const { return wb_->format(cell(row, col).fmt); }

void Sheet::setFormat(int row, int col, const Format &f) { at(row, col).fmt = wb_->intern(f); }

// Resets all fields, because types share them and an old formula or result kind would otherwise
// survive a new value. fmt is saved first, since the assignment sets it to 0.
Cell &Sheet::cleared(int row, int col) {
    Cell &c = at(row, col);
    const int fmt = c.fmt;
    c = Cell();
    c.fmt = fmt;
    return c;
}

void Sheet::setBlank(int row, int col) { cleared(row, col); }

void Sheet::setString(int row, int col, const QString &text) {
    Cell &c = cleared(row, col);
    // The cell is already cleared, so returning leaves it blank. Only one space counts as empty;
    // two are stored as a string.
    if (text.isEmpty() || text == u" ") return;
    c.type = CellType::String;
    c.text = text;
}

void Sheet::setNumber(int row, int col, double v) {
    Cell &c = cleared(row, col);
    c.type = CellType::Number;
    c.number = v;
}

void Sheet::setNumericText(int row, int col, const QString &text) {
    // Texts such as "1e5" or "+3" therefore stay strings.
    if (!isPlainDecimal(text)) {
        setString(row, col, text);
        return;
    }
    // A plain decimal reads the same double either way (both round
    // correctly); the strict parser is the fast one, the other takes a
    // number too long for it.
    const std::optional<double> v = txt::parseReal(text);
    setNumber(row, col, v ? *v : text.toDouble());
}

void Sheet::setFormula(int row, int col, const QString &formula) {
    // Clearing also sets the result kind to Empty, so no earlier result shows before the next
    // recalculation.
    Cell &c = cleared(row, col);
    c.type = CellType::Formula;
    c.formula = formula.startsWith(u'=') ? formula : u'=' + formula;
}

void Sheet::setError(int row, int col, const QString &error) {
    Cell &c = cleared(row, col);
    c.type = CellType::Error;
    c.text = error;
}

void Sheet::setString(const QString &a1, const QString &t) {
    auto r = checkedRef(a1);
    setString(r.row, r.col, t);
}
void Sheet::setNumber(const QString &a1, double v) {
    auto r = checkedRef(a1);
    setNumber(r.row, r.col, v);
}
void Sheet::setNumericText(const QString &a1, const QString &t) {
    auto r = checkedRef(a1);
    setNumericText(r.row, r.col, t);
}
void Sheet::setFormula(const QString &a1, const QString &f) {
    auto r = checkedRef(a1);
    setFormula(r.row, r.col, f);
}

Range Sheet::range(int r1, int c1, int r2, int c2) { return Range(*this, r1, c1, r2, c2); }

Range Sheet::range(const QString &a1) {
    const qsizetype colon = a1.indexOf(u':');
    // Splits at the first colon; a second one ends up in the right-hand address, which then
    // throws.
    if (colon >= 0) return range(a1.left(colon), a1.mid(colon + 1));
    const CellRef r = checkedRef(a1);
    return Range(*this, r.row, r.col, r.row, r.col);
}

Range Sheet::range(const QString &from, const QString &to) {
    const CellRef a = checkedRef(from), b = checkedRef(to);
    return Range(*this, a.row, a.col, b.row, b.col);
}

// addMerge lets no two blocks overlap, so the first hit is the only one.
const Merge *Sheet::mergeAt(int row, int col) const {
    for (const Merge &m : merges_)
        if (row >= m.r1 && row <= m.r2 && col >= m.c1 && col <= m.c2) return &m;
    return nullptr;
}

void Sheet::addMerge(const Merge &m) {
    // A new block replaces every block it overlaps, as Excel does when a block
    // holding an earlier merge is merged again.
    std::erase_if(merges_,
                  [&](const Merge &o) { return o.r1 <= m.r2 && m.r1 <= o.r2 && o.c1 <= m.c2 && m.c1 <= o.c2; });
    // A single cell is not stored as a merge, yet the overlapped blocks are already gone, so
    // merging one cell undoes the merge around it.
    if (m.r1 != m.r2 || m.c1 != m.c2) merges_.push_back(m);
}

void Sheet::setColumnWidth(int col, double width) {
    checkCell(0, col);
    // Both vectors grow together and keep one length, which setColumnHidden relies on when it
    // tests only colWidth_. Skipped columns get the default width and stay visible.
    if (col >= int(colWidth_.size())) {
        colWidth_.resize(size_t(col) + 1, -1);
        colHidden_.resize(size_t(col) + 1, 0);
    }
    colWidth_[col] = width;
    // Any other width shows the column again, so a separate hidden flag must be set after the
    // width.
    colHidden_[col] = width == 0;
}

double Sheet::columnWidth(int col) const { return col >= 0 && col < int(colWidth_.size()) ? colWidth_[col] : -1; }

bool Sheet::columnHidden(int col) const { return col >= 0 && col < int(colHidden_.size()) && colHidden_[col]; }

void Sheet::setColumnHidden(int col, bool hidden) {
    // Creates the entry with the default width; an existing width is kept, so showing the column
    // again brings it back.
    if (col >= int(colWidth_.size())) setColumnWidth(col, -1);
    colHidden_[col] = hidden;
}

void Sheet::setRowHeight(int row, double points) {
    checkCell(row, 0);
    if (row >= int(rowHeight_.size())) rowHeight_.resize(size_t(row) + 1, -1);
    rowHeight_[row] = points;
}

double Sheet::rowHeight(int row) const { return row >= 0 && row < int(rowHeight_.size()) ? rowHeight_[row] : -1; }

// ---- workbook -------------------------------------------------------------------
Workbook::Workbook() {
    // The default format must be number 0 in both the table and the index, because new cells start
    // with fmt 0.
    formats_.push_back(Format());
    formatIndex_.insert(Format(), 0);
}

// The constructor adds no default format of its own, as the assignment takes over the source's
// whole table.
Workbook::Workbook(Workbook &&o) noexcept { *this = std::move(o); }

Workbook &Workbook::operator=(Workbook &&o) noexcept {
    defaultFontName = std::move(o.defaultFontName);
    defaultFontSize = o.defaultFontSize;
    sheets_ = std::move(o.sheets_);
    formats_ = std::move(o.formats_);
    formatIndex_ = std::move(o.formatIndex_);
    // Must travel with formats_ and texts_, since its entries refer to both by number.
    changes_ = std::move(o.changes_);
    texts_ = std::move(o.texts_);
    // The sheets stay at their addresses on the heap, but still point to the old workbook.
    for (auto &s : sheets_) s->wb_ = this;
    return *this;
}

Sheet &Workbook::addSheet(const QString &name) {
    // Each sheet has its own allocation, so a Sheet & or Range stays valid when more are added.
    // Duplicate names are accepted, and lookup by name then finds the first.
    sheets_.push_back(std::make_unique<Sheet>(*this, name));
    return *sheets_.back();
}

int Workbook::sheetIndex(const QString &name) const {
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i]->name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

Sheet *Workbook::sheet(const QString &name) {
    const int i = sheetIndex(name);
    return i < 0 ? nullptr : sheets_[size_t(i)].get();
}

const Sheet *Workbook::sheet(const QString &name) const {
    const int i = sheetIndex(name);
    return i < 0 ? nullptr : sheets_[size_t(i)].get();
}

// Entries are never removed or changed, so an index stays valid. Adding one may reallocate the
// table, so a reference from format() must not be held across this call.
int Workbook::intern(const Format &f) {
    auto it = formatIndex_.constFind(f);
    if (it != formatIndex_.constEnd()) return *it;
    const int i = int(formats_.size());
    formats_.push_back(f);
    formatIndex_.insert(f, i);
    return i;
}

} // namespace xls
