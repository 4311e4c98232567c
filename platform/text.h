#pragma once
// Text, numbers and text files: the helpers every subsystem uses on grid cells.
// Pure functions over QString; no widgets.

#include <QString>
#include <QStringList>
#include <QByteArray>
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace txt {

// ---- errors ---------------------------------------------------------------
// A failed conversion: what() is the standard message shown to the user,
// e.g. "'abc' は有効な数値ではありません。".
struct ConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A file that cannot be read or written: "ファイル ... を開けません。" / "に書き込めません。".
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A character that CP932 cannot hold; where() names the field or line.
struct EncodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- numbers in cells -------------------------------------------------------
// Strict C-locale parsing: optional sign, digits, one '.', optional exponent.
// No blanks, no thousands separators, no full-width digits, no inf/nan.
std::optional<qint64> parseInt(const QString &s); // whole numbers only ("1.5" fails)
std::optional<double> parseReal(const QString &s);
// Throwing forms, with the standard conversion message.
qint64 toInt(const QString &s);
double toReal(const QString &s);
// Empty or a single blank counts as 0; anything else must parse.
double cellReal(const QString &s);
bool isBlank(const QString &s); // "" or " " (only blanks)
// Equal texts, compared inline: the cells compared most (codes, units, kinds,
// labels) are short, and a library call per cell would cost more than the
// comparison.
inline bool equalText(const QString &a, const QString &b) {
    return a.size() == b.size() &&
           (a.constData() == b.constData() || std::equal(a.constData(), a.constData() + a.size(), b.constData()));
}

// General form: at most 15 significant digits, no trailing zeros, integers
// without a point, -0 as "0". Fixed form for 1e-4 <= |v| < 1e15 (after the
// rounding to 15 digits), else the exponent form: 0.00001 gives "1E-5",
// 1.5e15 gives "1.5E15". NaN and infinities give "NAN", "INF", "-INF".
QString realToStr(double v);
// The same text for a finite v other than 0, written as Latin-1 into out
// (40 chars); returns its length, or -1 for 0, NaN and infinities.
int generalForm(double v, char *out);
QString intToStr(qint64 v);

// Display formats. "#,###.##": thousands separators, at most two decimals,
// no trailing zeros, zero and non-numbers empty, 0.5 as ".5".
QString formatHash2(const QString &cell);
QString formatHash2(double v);
// "#,##0.###########": thousands separators, 0 shown "0", up to 11 decimals.
QString formatHash0(double v);
// Generic Delphi-style FormatFloat for patterns made of '#', '0', ',' and '.',
// with literal characters ("<#,###.##>", quoted text) and up to three
// sections "positive;negative;zero". Rounds half away from zero on the
// value's 15 significant digits; a value that rounds to 0 shows as 0, unsigned.
QString formatFloat(const QString &pattern, double v);

// ---- print formats -----------------------------------------------------------
// Fixed-width number texts of the printed pages, filled on the left with
// half-width blanks (a longer number is printed whole). Decimals round half
// away from zero, like formatFloat.
// "%13.2f" text; when it ends in "00", the "%13.0n" text (thousands separators).
QString FormatAmount(double v);
// "%13.0f" text; when it ends in "00", the "%13.0n" text.
QString FormatCount(double v);
// A whole quantity (its "%13.2f" text ends in "00") as the "%13.0n" text,
// otherwise the "%13.1f" text.
QString FormatQuantity(double v);
// The invoice panel's texts: the amount is FormatAmount; the tax the same
// rule at width 10 ("%10.2f", or "%10.0n" when that ends in "00").
QString invoiceAmountText(double v);
QString invoiceTaxText(double v);

// ---- rounding -------------------------------------------------------------
double roundHalfEven(double v);    // std::nearbyint in the default mode
double roundHalfAway(double v);    // trunc(v + 0.5) / trunc(v - 0.5), literally
double truncate(double v);         // toward zero
qint64 roundHalfEvenInt(double v); // throws ConvertError when it does not fit
// Amounts to a step, and the rounding modes by name: model/money.h.

// ---- plain decimals and thousands grouping -----------------------------------
// The general form with any exponent written out: 1E-5 gives "0.00001".
QString plainText(double v);
// "," between groups of three integer digits: 1234567 gives "1,234,567",
// 1234.5 gives "1,234.5", -123456 gives "-123,456"; never an exponent.
QString groupThousands(double v);
// The same for a number's text (ConvertError when it is not a number).
QString groupThousands(const QString &number);

// Text typed or pasted into a field: control characters (U+0000..U+001F,
// U+007F..U+009F) left out, except the line breaks of a field that holds
// lines (keepLineBreaks).
QString typedText(const QString &s, bool keepLineBreaks = false);

// ---- comma text (one grid row a line) ---------------------------------------
// Writing: a cell with a char <= U+0020, a comma or a double quote is quoted,
// inner quotes doubled; other cells bare; empty cells as nothing.
QString commaText(const QStringList &cells);
// Reading: skip U+0001..U+0020 around cells; quoted cells end at a single quote;
// bare cells end at a char <= U+0020 or a comma; a trailing comma adds one empty
// cell. Every empty cell read becomes " ". The result holds exactly the cells
// the line has (the caller pads with "" up to its column count, and drops the rest).
QStringList readCommaText(QStringView line);
// Read into exactly n cells: missing cells "", cells past n dropped.
QStringList readCommaText(QStringView line, int n);

// The plain number forms of the cells of a grid row, known from reading it:
// bit k stands for cell k (cells 0 .. 63), and is set for an empty cell too.
struct CellForms {
    quint64 wholes = 0;   // 1 to 9 digits ("0", "12", "007")
    quint64 decimals = 0; // 1 to 9 digits, and at most 6 more after a point ("12", "0.025")
};

// Equal texts read through one pool share one copy of their characters
// (QString shares them implicitly; a change to one cell copies it first). A
// large estimate repeats a few thousand texts over hundreds of thousands of
// cells: read through a pool, it holds each of them once.
class TextPool {
public:
    // Room made at once for about that many distinct texts of one to four
    // characters and of more (the pool grows beyond as it needs).
    explicit TextPool(qsizetype shortTexts = 0, qsizetype longTexts = 0);
    ~TextPool();
    TextPool(const TextPool &) = delete;
    TextPool &operator=(const TextPool &) = delete;
    QString text(QStringView s); // the pool's copy of s ("" stays the null text)
    QString text(const QString &s);
    // The same for the text at place `slot` of a line (a column): a text
    // equal to the last one given there is found without a search.
    QString text(QStringView s, int slot);

private:
    friend QStringList readGridRow(QStringView line, int n, TextPool &pool,
                                   CellForms *forms); // looks texts up in place
    struct Set;
    std::unique_ptr<Set> set_;
};
// readCommaText(line, n) with every cell taken from the pool.
QStringList readCommaText(QStringView line, int n, TextPool &pool);
// A grid row: the same n cells, but a cell read empty or as a single blank
// is "" (the null text); a line without any cell gives no cells at all.
// `forms`, when given, tells the plain numbers among the cells.
QStringList readGridRow(QStringView line, int n, TextPool &pool, CellForms *forms = nullptr);

// ---- CP932 and text files ---------------------------------------------------
// Bytes in CP932; a character CP932 cannot hold counts 1 (written as '?').
int cp932Length(const QString &s);
// Encode; throws EncodeError naming `where` and the character when one cannot be held.
QByteArray toCp932(const QString &s, const QString &where = QString());
// Index of the first character CP932 cannot hold, or -1.
int firstUnencodable(const QString &s);
QString fromCp932(const QByteArray &bytes); // an invalid byte reads as U+FFFD

// Decode a whole file's bytes: BOM selects UTF-8 / UTF-16LE / UTF-16BE; without
// one, bytes that are valid UTF-8 and not plain ASCII are UTF-8, else CP932.
QString decodeText(const QByteArray &bytes);
// Split into lines at CR LF, LF or CR; a final line end adds no empty line.
QStringList splitLines(const QString &text);
// Read a text file as lines; throws FileError "ファイル <path> を開けません。".
// `lastLineEnded`, when given, tells whether the text ends with a line break
// (an empty file counts as ended).
QStringList readLines(const QString &path, bool *lastLineEnded = nullptr);
// The same lines as views into `text` (which must outlive them); room is
// made at once for `expectedLines` of them.
std::vector<QStringView> splitLineViews(QStringView text, qsizetype expectedLines = 0);
// The whole decoded text of a file, for splitLineViews; as readLines otherwise.
QString readText(const QString &path, bool *lastLineEnded = nullptr);
bool fileExists(const QString &path);
// Write lines as CP932 with CR LF after every line, no BOM, replacing the old
// file atomically. Before anything is written, every line is checked: a line
// CP932 cannot hold throws EncodeError naming `what` + " " + (line number + 1)
// (`what` empty: the file name). A NUL, CR or LF inside a line is left out.
// The file is written by safefile::replace (platform/safefile.h): a failed
// write (a full disk, a read-only file included) throws FileError
// "ファイル <path> に書き込めません。" followed by the reason, and leaves the
// old file whole.
void writeLines(const QString &path, const QStringList &lines, const QString &what = QString());

// ---- collation --------------------------------------------------------------
// Locale order for Japanese, case-insensitive. Returns <0, 0, >0.
// Texts the locale order finds equal ("abc", "ABC") are ordered by their
// UTF-16 code units, so only identical texts compare 0 and a sort's result
// never depends on the order before it.
int compareText(QStringView a, QStringView b);
// The locale order alone: -1, 0 or 1; 0 also for texts differing in case only.
int collateText(QStringView a, QStringView b);

} // namespace txt
