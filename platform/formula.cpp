#include "platform/formula.h"

#include "platform/numbers.h"
#include "platform/rounding.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace xls {

namespace {

const QString kDiv0 = QStringLiteral("#DIV/0!");
const QString kValue = QStringLiteral("#VALUE!");
const QString kName = QStringLiteral("#NAME?");
const QString kRef = QStringLiteral("#REF!");
const QString kNum = QStringLiteral("#NUM!");

// ---- syntax tree ----------------------------------------------------------------
// The operators of Unary and Chain nodes.
enum class Op : char { None, Neg, Plus, Add, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Gt, Le, Ge };

// A Chain is a run of binary operators applied from left to right: kids[0]
// ops[0] kids[1] ops[1] kids[2] ... is ((kids[0] ops[0] kids[1]) ops[1]
// kids[2]) ..., so that a sum of many terms is one level of the tree.
struct Node {
    enum Kind { Literal, Ref, Block, Unary, Percent, Chain, Call, Missing } kind = Literal;
    Value value;    // Literal
    int sheet = -1; // Ref, Block: -1 = the formula's own sheet; -2 unknown sheet
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    Op op = Op::None;    // Unary
    std::vector<Op> ops; // Chain: the operator before each operand after the first
    QString name;        // Call: the function name in capitals
    std::vector<std::unique_ptr<Node>> kids;
    int height = 0; // levels of the tree below this node
};
using NodeP = std::unique_ptr<Node>;

struct ParseError {};
// A formula nested deeper than kMaxNesting: it is not computed (#VALUE!).
struct TooDeep {};

// ---- parser ----------------------------------------------------------------------
class Parser {
public:
    // The text is read in place: it must stay as it is while the parser runs.
    Parser(const Workbook &wb, QStringView text) : wb_(wb), s_(text) {
        if (s_.startsWith(u'=')) pos_ = 1;
    }

    // Set when the formula names a function or name that is not known here.
    bool unknown = false;
    // Sheet numbers by the name as written, for the formulas of one workbook.
    QHash<QString, int> *sheetNumbers = nullptr;

    NodeP parse() {
        NodeP n = expression();
        skip();
        if (pos_ != s_.size()) throw ParseError();
        return n;
    }

private:
    const Workbook &wb_;
    QStringView s_;
    qsizetype pos_ = 0;
    int depth_ = 0; // parentheses and signs open at the position

    // One level deeper while it lives: a group, a function's arguments or
    // the operand of a sign.
    struct Nested {
        explicit Nested(Parser &p) : p(p) {
            if (++p.depth_ > kMaxNesting) throw TooDeep();
        }
        ~Nested() { --p.depth_; }
        Parser &p;
    };

    // The node takes the kid one level below it.
    static void adopt(Node &n, NodeP kid) {
        n.height = std::max(n.height, kid->height + 1);
        if (n.height > kMaxNesting) throw TooDeep();
        n.kids.push_back(std::move(kid));
    }

    void skip() {
        while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
    }
    bool eat(QStringView tok) {
        skip();
        if (s_.size() - pos_ < tok.size()) return false;
        for (qsizetype i = 0; i < tok.size(); ++i)
            if (s_[pos_ + i] != tok[i]) return false;
        pos_ += tok.size();
        return true;
    }
    QChar peek() {
        skip();
        return pos_ < s_.size() ? s_[pos_] : QChar();
    }

    // a op b: b joins the chain a is, or a chain is made of a.
    static NodeP binary(Op op, NodeP a, NodeP b) {
        if (a->kind != Node::Chain) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Chain;
            adopt(*n, std::move(a));
            a = std::move(n);
        }
        a->ops.push_back(op);
        adopt(*a, std::move(b));
        return a;
    }

    // The binary operator at the position (blanks skipped), not taken yet:
    // its level of precedence (comparisons 0, & 1, + - 2, * / 3, ^ 4) and
    // its length; level -1 where none stands.
    struct Operator {
        Op op;
        int level;
        int length;
    };
    Operator nextOperator() {
        skip();
        const char16_t c = pos_ < s_.size() ? s_[pos_].unicode() : 0;
        const char16_t d = pos_ + 1 < s_.size() ? s_[pos_ + 1].unicode() : 0;
        switch (c) {
        case u'<': return d == u'>' ? Operator{Op::Ne, 0, 2} : d == u'=' ? Operator{Op::Le, 0, 2} : Operator{Op::Lt, 0, 1};
        case u'>': return d == u'=' ? Operator{Op::Ge, 0, 2} : Operator{Op::Gt, 0, 1};
        case u'=': return {Op::Eq, 0, 1};
        case u'&': return {Op::Concat, 1, 1};
        case u'+': return {Op::Add, 2, 1};
        case u'-': return {Op::Sub, 2, 1};
        case u'*': return {Op::Mul, 3, 1};
        case u'/': return {Op::Div, 3, 1};
        case u'^': return {Op::Pow, 4, 1};
        default: return {Op::None, -1, 0};
        }
    }

    // Operands joined by the operators of `level` and above; the operators of
    // one level apply from left to right.
    NodeP expression(int level = 0) {
        NodeP a = unary();
        for (;;) {
            const Operator o = nextOperator();
            if (o.level < level) return a;
            pos_ += o.length;
            NodeP b = expression(o.level + 1);
            a = binary(o.op, std::move(a), std::move(b));
        }
    }
    NodeP unary() {
        if (eat(u"-") || (peek() == u'+' && eat(u"+"))) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Unary;
            n->op = s_[pos_ - 1] == u'-' ? Op::Neg : Op::Plus;
            Nested nested(*this);
            adopt(*n, unary());
            return n;
        }
        NodeP a = primary();
        while (eat(u"%")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Percent;
            adopt(*n, std::move(a));
            a = std::move(n);
        }
        return a;
    }

    static NodeP literal(const Value &v) {
        auto n = std::make_unique<Node>();
        n->value = v;
        return n;
    }

    NodeP number() {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
        if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
            qsizetype p = pos_ + 1;
            if (p < s_.size() && (s_[p] == u'+' || s_[p] == u'-')) ++p;
            if (p < s_.size() && s_[p].isDigit()) {
                pos_ = p;
                while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
            }
        }
        // A plain decimal reads the same double with the strict parser (both
        // round correctly); any other form as the locale-free reader takes it.
        const QString t = s_.mid(start, pos_ - start).toString();
        std::optional<double> v = isPlainDecimal(t) ? txt::parseReal(t) : std::nullopt;
        if (!v) {
            bool ok = false;
            v = t.toDouble(&ok);
            if (!ok) throw ParseError();
        }
        return literal(Value::num(*v));
    }

    NodeP string() {
        ++pos_; // opening quote
        QString text;
        for (;;) {
            if (pos_ >= s_.size()) throw ParseError();
            if (s_[pos_] == u'"') {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'"') {
                    text += u'"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return literal(Value::str(text));
            }
            text += s_[pos_++];
        }
    }

    static bool nameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$'; }

    // A cell address at the position, or nothing (position unchanged).
    std::optional<CellRef> cellRef() {
        skip();
        qsizetype p = pos_;
        while (p < s_.size() && nameChar(s_[p])) ++p;
        const CellRef r = parseRef(s_.mid(pos_, p - pos_));
        if (!r.valid()) return std::nullopt;
        pos_ = p;
        return r;
    }

    NodeP reference(int sheet) {
        const auto a = cellRef();
        if (!a) throw ParseError();
        return reference(sheet, *a);
    }

    // The reference that starts with the address a (read already): one cell or a block.
    NodeP reference(int sheet, const CellRef &a) {
        auto n = std::make_unique<Node>();
        n->kind = Node::Ref;
        n->sheet = sheet;
        n->r1 = n->r2 = a.row;
        n->c1 = n->c2 = a.col;
        if (eat(u":")) {
            const auto b = cellRef();
            if (!b) throw ParseError();
            n->kind = Node::Block;
            n->r1 = std::min(a.row, b->row);
            n->r2 = std::max(a.row, b->row);
            n->c1 = std::min(a.col, b->col);
            n->c2 = std::max(a.col, b->col);
        }
        return n;
    }

    int sheetNumber(QStringView name) const {
        const QString key = name.toString();
        if (sheetNumbers)
            if (const auto it = sheetNumbers->constFind(key); it != sheetNumbers->constEnd()) return *it;
        const int i = wb_.sheetIndex(key);
        if (sheetNumbers) sheetNumbers->insert(key, i < 0 ? -2 : i);
        return i < 0 ? -2 : i;
    }

    NodeP primary() {
        const QChar c = peek();
        if (c.isNull()) throw ParseError();
        if (c == u'(') {
            ++pos_;
            Nested nested(*this);
            NodeP n = expression();
            if (!eat(u")")) throw ParseError();
            return n;
        }
        if (c.isDigit() || c == u'.') return number();
        if (c == u'"') return string();
        if (c == u'#') {
            for (QStringView e : {u"#DIV/0!", u"#VALUE!", u"#NAME?", u"#REF!", u"#N/A", u"#NUM!", u"#NULL!"})
                if (eat(e)) return literal(Value::error(e.toString()));
            throw ParseError();
        }
        if (c == u'\'') {
            ++pos_;
            QString name;
            for (;;) {
                if (pos_ >= s_.size()) throw ParseError();
                if (s_[pos_] == u'\'') {
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\'') {
                        name += u'\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                name += s_[pos_++];
            }
            if (!eat(u"!")) throw ParseError();
            return reference(sheetNumber(name));
        }
        if (!nameChar(c)) throw ParseError();
        const qsizetype start = pos_;
        qsizetype p = pos_;
        while (p < s_.size() && nameChar(s_[p])) ++p;
        const QStringView word = s_.mid(start, p - start);
        if (p < s_.size() && s_[p] == u'!') {
            pos_ = p + 1;
            return reference(sheetNumber(word));
        }
        qsizetype q = p;
        while (q < s_.size() && s_[q].isSpace()) ++q;
        if (q < s_.size() && s_[q] == u'(') {
            pos_ = q + 1;
            auto n = std::make_unique<Node>();
            n->kind = Node::Call;
            n->name = word.toString().toUpper();
            if (eat(u")")) return n;
            Nested nested(*this);
            for (;;) {
                const QChar d = peek();
                if (d == u',' || d == u')') {
                    auto m = std::make_unique<Node>();
                    m->kind = Node::Missing;
                    adopt(*n, std::move(m));
                } else {
                    adopt(*n, expression());
                }
                if (eat(u",")) continue;
                if (eat(u")")) return n;
                throw ParseError();
            }
        }
        pos_ = p;
        if (const CellRef a = parseRef(word); a.valid()) return reference(-1, a);
        const bool isTrue = word.compare(u"TRUE", Qt::CaseInsensitive) == 0;
        if (isTrue || word.compare(u"FALSE", Qt::CaseInsensitive) == 0) return literal(Value::boolean(isTrue));
        unknown = true;
        return literal(Value::error(kName));
    }
};

// ---- values ----------------------------------------------------------------------
std::optional<double> textNumber(const QString &s) {
    const QString t = s.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (auto v = txt::parseReal(t)) return v;
    return std::nullopt;
}

// Number of a value in arithmetic; an error value when it has none.
Value toNumber(const Value &v) {
    switch (v.kind) {
    case Value::Empty: return Value::num(0);
    case Value::Number: return v;
    case Value::Bool: return Value::num(v.number);
    case Value::String:
        if (auto n = textNumber(v.text)) return Value::num(*n);
        return Value::error(kValue);
    case Value::Error: return v;
    }
    return Value::error(kValue);
}

// Truth of a value in IF, AND, OR, NOT.
Value toBool(const Value &v) {
    switch (v.kind) {
    case Value::Empty: return Value::boolean(false);
    case Value::Number:
    case Value::Bool: return Value::boolean(v.number != 0);
    case Value::String: {
        const QString u = v.text.toUpper();
        if (u == u"TRUE" || u == u"FALSE") return Value::boolean(u == u"TRUE");
        return Value::error(kValue);
    }
    case Value::Error: return v;
    }
    return Value::error(kValue);
}

// Comparison as the spreadsheet orders values: numbers < texts < booleans;
// an empty cell counts as 0, "" or FALSE after the other side's kind.
int compareValues(Value a, Value b) {
    auto rank = [](const Value &v) { return v.kind == Value::Number ? 0 : v.kind == Value::String ? 1 : 2; };
    if (a.kind == Value::Empty && b.kind == Value::Empty) return 0;
    if (a.kind == Value::Empty)
        a = b.kind == Value::String ? Value::str(QString())
            : b.kind == Value::Bool ? Value::boolean(false)
                                    : Value::num(0);
    if (b.kind == Value::Empty)
        b = a.kind == Value::String ? Value::str(QString())
            : a.kind == Value::Bool ? Value::boolean(false)
                                    : Value::num(0);
    if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
    if (a.kind == Value::String) {
        const int c = a.text.compare(b.text, Qt::CaseInsensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

// A computed number; one that overflowed (or is no number) is #NUM!, as the
// spreadsheet shows it, and never reaches a cell.
Value finiteNumber(double v) { return std::isfinite(v) ? Value::num(v) : Value::error(kNum); }

// x rounded to `digits` decimals (the digit count truncated to a whole
// number), half away from zero, after the product is taken to 15 significant
// digits (so 2.675 rounds like the decimal it shows). A place finer than any
// double holds leaves x as it is; one coarser than any double gives 0.
Value roundDigits(double x, double digitsReal, int mode) {
    if (!std::isfinite(digitsReal) || std::abs(digitsReal) >= 2147483648.0) return Value::error(kNum);
    const double digits = std::trunc(digitsReal);
    if (digits > 308) return finiteNumber(x);
    if (digits < -308) return Value::num(0);
    const double scale = std::pow(10.0, std::abs(digits));
    double y = digits >= 0 ? x * scale : x / scale;
    if (!std::isfinite(y)) return finiteNumber(x); // so large that it has no digits at that place
    y = QString::number(y, 'g', 15).toDouble();
    double r;
    if (mode == 0) r = txt::roundHalfAway(y);
    else if (mode > 0) r = y < 0 ? std::floor(y) : std::ceil(y); // away from zero
    else r = std::trunc(y);
    return finiteNumber(digits >= 0 ? r / scale : r * scale);
}

quint64 cellKey(int sheet, int row, int col) { return (quint64(sheet) << 34) | (quint64(row) << 14) | quint64(col); }

// The functions computed here.
bool known(const QString &fn) {
    static const QSet<QString> names = {
        QStringLiteral("SUM"),     QStringLiteral("MIN"),       QStringLiteral("MAX"),     QStringLiteral("ROUND"),
        QStringLiteral("ROUNDUP"), QStringLiteral("ROUNDDOWN"), QStringLiteral("INT"),     QStringLiteral("ABS"),
        QStringLiteral("IF"),      QStringLiteral("IFERROR"),   QStringLiteral("ISBLANK"), QStringLiteral("AND"),
        QStringLiteral("OR"),      QStringLiteral("NOT")};
    return names.contains(fn);
}

// The functions that read the cells of a block given as their argument.
bool readsBlocks(const QString &fn) {
    return fn == u"SUM" || fn == u"MIN" || fn == u"MAX" || fn == u"AND" || fn == u"OR";
}

// ---- evaluation ----------------------------------------------------------------------
// A formula is computed once the formula cells it may read are: they are
// computed first, each before the cells that read it, from a stack of their
// own, so that a chain of cells however long takes no more of the call stack
// than one cell does. The cells a formula may read are its references and
// the blocks that SUM, MIN, MAX, AND and OR read, taken in the order in
// which the formula reads them; a cell met again while it is being computed
// (a circular reference) reads 0.
class Evaluator {
public:
    explicit Evaluator(Workbook &wb) : wb_(wb) {}

    // The result of the formula cell, computing it once.
    Value cellResult(int sheet, int row, int col) {
        const char st = state_.value(cellKey(sheet, row, col), 0);
        if (st == 1) return Value::num(0); // circular reference
        if (st == 0) compute(sheet, row, col);
        return wb_.sheetAt(sheet).cell(row, col).result();
    }

    // The formula as if it stood on the sheet.
    Value formula(int sheet, const QString &text) {
        Frame top{sheet, -1, -1, deps_.size(), 0, 0, 0, 0};
        collect(sheet, text, deps_);
        top.end = deps_.size();
        rewind(top);
        for (SheetCell next; (next = pending(top)).sheet >= 0;) compute(next.sheet, next.cell.row, next.cell.col);
        deps_.resize(top.first);
        tainted_ = false;
        return value(sheet, text);
    }

    bool computed(int sheet, int row, int col) const { return !uncomputable_.contains(cellKey(sheet, row, col)); }

private:
    // The cells that a formula may read: one cell (r1 = r2, c1 = c2) or a block.
    struct Reads {
        int sheet, r1, c1, r2, c2;
    };
    // A formula being computed: the cells it may read are deps_[first, end);
    // the next to look at is (r, c) of deps_[dep].
    struct Frame {
        int sheet, row, col;
        size_t first, dep, end;
        int r, c;
    };

    Workbook &wb_;
    QHash<quint64, char> state_; // 1 computing, 2 done
    // Formulas with what is not known here, or reading such a formula's cell.
    QSet<quint64> uncomputable_;
    bool tainted_ = false; // the formula being computed is one of them
    QHash<QString, int> sheetNumbers_;
    std::vector<Reads> deps_;  // of the formulas on the stack, one after the other
    std::vector<Frame> stack_; // the formula cells being computed, the one to finish first last

    NodeP parse(const QString &text, bool &unknown) {
        Parser parser(wb_, text);
        parser.sheetNumbers = &sheetNumbers_;
        NodeP tree = parser.parse();
        unknown = parser.unknown;
        return tree;
    }

    // Adds the cells the formula may read; none when it does not parse.
    void collect(int sheet, const QString &text, std::vector<Reads> &out) {
        bool unknown = false;
        NodeP tree;
        try {
            tree = parse(text, unknown);
        } catch (const ParseError &) {
            return;
        } catch (const TooDeep &) {
            return;
        }
        collect(*tree, sheet, out);
    }

    void collect(const Node &n, int sheet, std::vector<Reads> &out) {
        if (n.kind == Node::Ref) {
            if (const int sh = sheetOf(n, sheet); sh >= 0) out.push_back({sh, n.r1, n.c1, n.r1, n.c1});
            return;
        }
        if (n.kind == Node::Call && (n.name == u"ISBLANK" || !known(n.name))) return; // read no value
        const bool blocks = n.kind == Node::Call && readsBlocks(n.name);
        for (const auto &k : n.kids) {
            if (blocks && k->kind == Node::Block) {
                if (const int sh = sheetOf(*k, sheet); sh >= 0) out.push_back({sh, k->r1, k->c1, k->r2, k->c2});
            } else {
                collect(*k, sheet, out);
            }
        }
    }

    // The frame's look starts at its first cell.
    void rewind(Frame &f) const {
        f.dep = f.first;
        if (f.dep < f.end) f.r = deps_[f.dep].r1, f.c = deps_[f.dep].c1;
    }

    // The next formula cell that the frame's formula may read and that is
    // not computed yet, or sheet -1 when there is none; the look stays on it.
    // Cells past the sheet's used area are blank.
    SheetCell pending(Frame &f) {
        for (; f.dep < f.end; ++f.dep) {
            const Reads d = deps_[f.dep];
            const Sheet &s = wb_.sheetAt(d.sheet);
            const int lastRow = std::min(d.r2, s.rowCount() - 1);
            for (; f.r <= lastRow; ++f.r, f.c = d.c1) {
                const int lastCol = std::min(d.c2, s.colCount(f.r) - 1);
                for (; f.c <= lastCol; ++f.c)
                    if (s.cell(f.r, f.c).type == CellType::Formula && state_.value(cellKey(d.sheet, f.r, f.c), 0) == 0)
                        return {d.sheet, {f.r, f.c}};
            }
            if (f.dep + 1 < f.end) f.r = deps_[f.dep + 1].r1, f.c = deps_[f.dep + 1].c1;
        }
        return {-1, {}};
    }

    // Computes the formula cell and, before it, the formula cells it may read.
    void compute(int sheet, int row, int col) {
        const size_t bottom = stack_.size();
        start(sheet, row, col);
        while (stack_.size() > bottom) {
            const SheetCell next = pending(stack_.back());
            if (next.sheet >= 0) {
                start(next.sheet, next.cell.row, next.cell.col);
                continue;
            }
            const Frame f = stack_.back();
            stack_.pop_back();
            deps_.resize(f.first);
            finish(f.sheet, f.row, f.col);
        }
    }

    void start(int sheet, int row, int col) {
        state_.insert(cellKey(sheet, row, col), 1);
        Frame f{sheet, row, col, deps_.size(), 0, 0, 0, 0};
        collect(sheet, wb_.sheetAt(sheet).cell(row, col).formula, deps_);
        f.end = deps_.size();
        rewind(f);
        stack_.push_back(f);
    }

    void finish(int sheet, int row, int col) {
        const quint64 key = cellKey(sheet, row, col);
        const QString text = wb_.sheetAt(sheet).cell(row, col).formula;
        const bool outer = tainted_;
        tainted_ = false;
        const Value v = value(sheet, text);
        if (tainted_) uncomputable_.insert(key);
        tainted_ = outer;
        wb_.sheetAt(sheet).at(row, col).setResult(v);
        state_.insert(key, 2);
    }

    // The formula's value, its cells computed already.
    Value value(int sheet, const QString &text) {
        NodeP tree;
        try {
            bool unknown = false;
            tree = parse(text, unknown);
            if (unknown) tainted_ = true;
        } catch (const ParseError &) {
            tainted_ = true;
            return Value::error(kName);
        } catch (const TooDeep &) {
            tainted_ = true;
            return Value::error(kValue);
        }
        Value v = scalar(*tree, sheet);
        if (v.kind == Value::Empty) v = Value::num(0);
        if (v.kind == Value::Number) v = finiteNumber(v.number);
        return v;
    }

    Value cellValue(int sheet, int row, int col) {
        const Sheet &s = wb_.sheetAt(sheet);
        const Cell &c = s.cell(row, col);
        if (c.type != CellType::Formula) return c.value();
        Value v = cellResult(sheet, row, col);
        if (!computed(sheet, row, col)) tainted_ = true;
        return v;
    }

    int sheetOf(const Node &n, int own) const { return n.sheet == -1 ? own : n.sheet; }

    // One value; a block gives #VALUE!.
    Value scalar(const Node &n, int sheet) {
        switch (n.kind) {
        case Node::Literal: return n.value;
        case Node::Missing: return Value();
        case Node::Ref: {
            const int sh = sheetOf(n, sheet);
            if (sh < 0) return Value::error(kRef);
            return cellValue(sh, n.r1, n.c1);
        }
        case Node::Block: return Value::error(sheetOf(n, sheet) < 0 ? kRef : kValue);
        case Node::Unary: {
            Value v = toNumber(scalar(*n.kids[0], sheet));
            if (v.isError()) return v;
            return Value::num(n.op == Op::Neg ? -v.number : v.number);
        }
        case Node::Percent: {
            Value v = toNumber(scalar(*n.kids[0], sheet));
            return v.isError() ? v : Value::num(v.number / 100);
        }
        case Node::Chain: {
            Value a = scalar(*n.kids[0], sheet);
            for (size_t i = 0; i < n.ops.size(); ++i) {
                Value b = scalar(*n.kids[i + 1], sheet);
                a = binaryOp(n.ops[i], std::move(a), std::move(b));
            }
            return a;
        }
        case Node::Call: return call(n, sheet);
        }
        return Value::error(kValue);
    }

    static Value binaryOp(Op op, Value a, Value b) {
        if (a.isError()) return a;
        if (b.isError()) return b;
        switch (op) {
        case Op::Concat: return Value::str(valueText(a) + valueText(b));
        case Op::Eq: return Value::boolean(compareValues(a, b) == 0);
        case Op::Ne: return Value::boolean(compareValues(a, b) != 0);
        case Op::Lt: return Value::boolean(compareValues(a, b) < 0);
        case Op::Gt: return Value::boolean(compareValues(a, b) > 0);
        case Op::Le: return Value::boolean(compareValues(a, b) <= 0);
        case Op::Ge: return Value::boolean(compareValues(a, b) >= 0);
        default: break;
        }
        a = toNumber(a);
        if (a.isError()) return a;
        b = toNumber(b);
        if (b.isError()) return b;
        const double x = a.number, y = b.number;
        switch (op) {
        case Op::Add: return finiteNumber(x + y);
        case Op::Sub: return finiteNumber(x - y);
        case Op::Mul: return finiteNumber(x * y);
        case Op::Div: return y == 0 ? Value::error(kDiv0) : finiteNumber(x / y);
        case Op::Pow: {
            if (x == 0 && y == 0) return Value::error(kNum);
            if (x == 0 && y < 0) return Value::error(kDiv0);
            const double r = std::pow(x, y);
            return finiteNumber(r);
        }
        default: return Value::error(kValue);
        }
    }

    // Runs f over the values of an argument: the cells of a reference or block
    // (fromCells true) or the one value of any other expression. Returns an
    // error when the reference is bad.
    template <class F>
    std::optional<Value> each(const Node &arg, int sheet, F &&f) {
        if (arg.kind == Node::Ref || arg.kind == Node::Block) {
            const int sh = sheetOf(arg, sheet);
            if (sh < 0) return Value::error(kRef);
            // Blank cells past the sheet's used area count in none of the
            // functions (SUM, MIN, MAX, AND, OR) and are passed over.
            const Sheet &s = wb_.sheetAt(sh);
            const int lastRow = std::min(arg.r2, s.rowCount() - 1);
            for (int r = arg.r1; r <= lastRow; ++r) {
                const int lastCol = std::min(arg.c2, s.colCount(r) - 1);
                for (int c = arg.c1; c <= lastCol; ++c)
                    if (auto stop = f(cellValue(sh, r, c), true)) return stop;
            }
            return std::nullopt;
        }
        return f(scalar(arg, sheet), false);
    }

    // SUM, MIN, MAX: numbers of blocks and references only; other arguments
    // must convert to numbers.
    Value aggregate(const Node &n, int sheet, const QString &fn) {
        double acc = 0;
        bool any = false;
        for (const auto &arg : n.kids) {
            auto stop = each(*arg, sheet, [&](const Value &v, bool fromCells) -> std::optional<Value> {
                if (v.isError()) return v;
                double x;
                if (fromCells) {
                    if (v.kind != Value::Number) return std::nullopt;
                    x = v.number;
                } else {
                    const Value num = toNumber(v);
                    if (num.isError()) return num;
                    x = num.number;
                }
                if (fn == u"SUM") acc += x;
                else if (!any) acc = x;
                else if (fn == u"MIN") acc = std::min(acc, x);
                else acc = std::max(acc, x);
                any = true;
                return std::nullopt;
            });
            if (stop) return *stop;
        }
        return finiteNumber(acc);
    }

    Value logical(const Node &n, int sheet, bool isAnd) {
        bool acc = isAnd, any = false;
        for (const auto &arg : n.kids) {
            auto stop = each(*arg, sheet, [&](const Value &v, bool fromCells) -> std::optional<Value> {
                if (v.isError()) return v;
                if (fromCells && v.kind != Value::Number && v.kind != Value::Bool) return std::nullopt;
                const Value b = toBool(v);
                if (b.isError()) return b;
                acc = isAnd ? acc && b.number != 0 : acc || b.number != 0;
                any = true;
                return std::nullopt;
            });
            if (stop) return *stop;
        }
        return any ? Value::boolean(acc) : Value::error(kValue);
    }

    Value number(const Node &n, int sheet, size_t i, double fallback = 0) {
        if (i >= n.kids.size() || n.kids[i]->kind == Node::Missing) return Value::num(fallback);
        return toNumber(scalar(*n.kids[i], sheet));
    }

    Value call(const Node &n, int sheet) {
        const QString &fn = n.name;
        const size_t argc = n.kids.size();
        auto arity = [&](size_t lo, size_t hi) { return argc >= lo && argc <= hi; };
        if (fn == u"SUM" || fn == u"MIN" || fn == u"MAX") return argc ? aggregate(n, sheet, fn) : Value::error(kValue);
        if (fn == u"ROUND" || fn == u"ROUNDUP" || fn == u"ROUNDDOWN") {
            if (!arity(2, 2)) return Value::error(kValue);
            const Value x = number(n, sheet, 0), d = number(n, sheet, 1);
            if (x.isError()) return x;
            if (d.isError()) return d;
            return roundDigits(x.number, d.number, fn == u"ROUND" ? 0 : fn == u"ROUNDUP" ? 1 : -1);
        }
        if (fn == u"INT" || fn == u"ABS") {
            if (!arity(1, 1)) return Value::error(kValue);
            const Value x = number(n, sheet, 0);
            if (x.isError()) return x;
            return Value::num(fn == u"INT" ? std::floor(x.number) : std::abs(x.number));
        }
        if (fn == u"IF") {
            if (!arity(2, 3)) return Value::error(kValue);
            const Value c = toBool(scalar(*n.kids[0], sheet));
            if (c.isError()) return c;
            if (c.number != 0) return n.kids[1]->kind == Node::Missing ? Value::num(0) : scalar(*n.kids[1], sheet);
            if (argc < 3) return Value::boolean(false);
            return n.kids[2]->kind == Node::Missing ? Value::num(0) : scalar(*n.kids[2], sheet);
        }
        if (fn == u"IFERROR") {
            if (!arity(2, 2)) return Value::error(kValue);
            const Value v = scalar(*n.kids[0], sheet);
            return v.isError() ? scalar(*n.kids[1], sheet) : v;
        }
        if (fn == u"ISBLANK") {
            if (!arity(1, 1)) return Value::error(kValue);
            const Node &a = *n.kids[0];
            if (a.kind == Node::Ref) {
                const int sh = sheetOf(a, sheet);
                if (sh < 0) return Value::error(kRef);
                return Value::boolean(wb_.sheetAt(sh).cell(a.r1, a.c1).type == CellType::Blank);
            }
            return Value::boolean(false);
        }
        if (fn == u"AND" || fn == u"OR") return argc ? logical(n, sheet, fn == u"AND") : Value::error(kValue);
        if (fn == u"NOT") {
            if (!arity(1, 1)) return Value::error(kValue);
            const Value b = toBool(scalar(*n.kids[0], sheet));
            return b.isError() ? b : Value::boolean(b.number == 0);
        }
        tainted_ = true;
        return Value::error(kName);
    }
};

} // namespace

QString valueText(const Value &v) {
    switch (v.kind) {
    case Value::Empty: return QString();
    case Value::Number: return txt::realToStr(v.number);
    case Value::String:
    case Value::Error: return v.text;
    case Value::Bool: return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    return QString();
}

void recalc(Workbook &wb) {
    std::vector<SheetCell> ignored;
    recalc(wb, ignored);
}

void recalc(Workbook &wb, std::vector<SheetCell> &uncomputable) {
    Evaluator ev(wb);
    for (int s = 0; s < wb.sheetCount(); ++s) {
        Sheet &sheet = wb.sheetAt(s);
        for (int r = 0; r < sheet.rowCount(); ++r)
            for (int c = 0; c < sheet.colCount(r); ++c)
                if (sheet.cell(r, c).type == CellType::Formula) {
                    ev.cellResult(s, r, c);
                    if (!ev.computed(s, r, c)) uncomputable.push_back({s, {r, c}});
                }
    }
    // The sheets that share a part, by part.
    QHash<QString, std::vector<int>> byPart;
    for (int s = 0; s < wb.sheetCount(); ++s)
        if (!wb.sheetAt(s).part().isEmpty()) byPart[wb.sheetAt(s).part()].push_back(s);
    QSet<quint64> listed;
    for (const SheetCell &u : uncomputable) listed.insert(cellKey(u.sheet, u.cell.row, u.cell.col));
    for (const std::vector<int> &group : std::as_const(byPart)) {
        if (group.size() < 2) continue;
        const Sheet &first = wb.sheetAt(group.front());
        for (int r = 0; r < first.rowCount(); ++r)
            for (int c = 0; c < first.colCount(r); ++c) {
                if (first.cell(r, c).type != CellType::Formula) continue;
                const bool agree = std::all_of(group.begin(), group.end(), [&](int s) {
                    return !listed.contains(cellKey(s, r, c)) && wb.sheetAt(s).cell(r, c).result() == first.cell(r, c).result();
                });
                if (agree) continue;
                for (int s : group)
                    if (!listed.contains(cellKey(s, r, c))) {
                        listed.insert(cellKey(s, r, c));
                        uncomputable.push_back({s, {r, c}});
                    }
            }
    }
}

Value evaluate(Workbook &wb, int sheetIndex, const QString &formula) {
    Evaluator ev(wb);
    return ev.formula(sheetIndex, formula);
}

qint64 cellsRead(QStringView formula, int rows, int cols) {
    static const Workbook none;
    NodeP tree;
    try {
        tree = Parser(none, formula).parse();
    } catch (const ParseError &) {
        return 0;
    } catch (const TooDeep &) {
        return 0;
    }
    qint64 cells = 0;
    std::vector<const Node *> todo{tree.get()};
    while (!todo.empty()) {
        const Node &n = *todo.back();
        todo.pop_back();
        if (n.kind == Node::Ref) ++cells;
        if (n.kind == Node::Block)
            cells += qint64(std::min(n.r2 - n.r1 + 1, rows)) * qint64(std::min(n.c2 - n.c1 + 1, cols));
        for (const auto &k : n.kids) todo.push_back(k.get());
    }
    return cells;
}

} // namespace xls
