/*
 * Finds the files behind the material menu and turns them into rows and back. A category code
 * leads to a button set file, a fallback list name and, for some codes, a built-in first button.
 * resolveFile turns a name into a path inside its folder, and the callers hand that path to the
 * reading functions; loadButtonSet then yields a set with at least one button row even when the
 * file cannot be read. A single space, not an empty cell, marks a free slot, and
 * applyBuiltinFirstButton depends on that.
 */
#include "catalog/menu.h"

#include "platform/commatext.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>

namespace catalog {

QString menuFileName() { return QStringLiteral("ｺｰﾄﾞ.DATA"); }

QString buttonSetName(const QString &code) { return QStringLiteral("A") + code + QStringLiteral(".ini"); }

QString fallbackStem(const QString &code) {
    static const QStringList suffixed = {"104", "107", "124", "140", "142", "144", "146", "148", "149", "159"};
    return suffixed.contains(code) ? code + QStringLiteral("_1") : code;
}

std::optional<QString> builtinFirstButton(const QString &code) {
    struct Entry {
        const char *code;
        const char *caption;
    };
    static const Entry table[] = {
        {"101", "キュービクル"},     {"102", "分電盤"},       {"103", "動力盤"},
        {"106", "発電機"},           {"108", "端子盤"},       {"110", "バッテリー"},
        {"111", "特高設備"},         {"112", "監視盤"},       {"114", "防爆機器"},
        {"115", "電磁弁類"},         {"116", "その他"},       {"117", "その他"},
        {"118", "その他"},           {"119", "その他"},       {"121", "電気時計"},
        {"123", "インターホン"},     {"125", "電話設備"},     {"126", "表示設備"},
        {"127", "警報設備"},         {"129", "弱電設備"},     {"130", "搬送設備"},
        {"131", "舞台照明"},         {"132", "視聴覚設備"},   {"133", "ナースコール"},
        {"134", "その他"},           {"135", "その他"},       {"136", "その他"},
        {"137", "その他"},           {"138", "その他"},       {"139", "その他"},
        {"141", "配管付属品"},       {"145", "フロアダクト"}, {"150", "鋼材"},
        {"151", "-防爆材料"},        {"152", "導圧管類"},     {"153", "銅管類"},
        {"154", "ステンレスパイプ"}, {"155", "バルブ継手"},   {"156", "その他材料"},
        {"157", "その他材料"},       {"158", "仮設材料"},     {"301", "労務費"},
        {"302", "土工費"},
    };
    for (const Entry &e : table)
        if (code == QLatin1String(e.code)) return QString::fromUtf8(e.caption);
    // Codes outside the table, such as 104, have no built-in button.
    return std::nullopt;
}

int menuCodeColumn(int col) {
    if (col < 0 || col > 7) return -1;
    // Columns 4 and 5 both give 5, since the code sits in the odd column of each pair.
    return (col / 2) * 2 + 1;
}

namespace {

txt::FileError outside(const QString &name, const QString &folder) {
    return txt::FileError(
        QStringLiteral("ファイル名 %1 はフォルダ %2 の外を指しているため使えません。").arg(name, folder).toStdString());
}

// Whether `path` lies inside `folder` once links are followed, as far as the
// path exists.
bool staysInside(const QString &folder, const QString &path) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) return true; // no folder: nothing can be reached through it
    QString existing = path;
    // A file about to be written may not exist yet, so the check climbs to the nearest part that
    // does: for a missing a/b.ini it looks at a.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(u'/');
        if (slash <= 0) return true;
        existing.truncate(slash);
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    // The added slash keeps a sibling such as /data/list2 from passing as part of /data/list.
    return real == root || real.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

} // namespace

QString resolveFile(const QString &folder, const QString &name) {
    QString rel = name;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A name read from the program's own files names a file inside its
    // folder: no absolute name, no drive, no "..".
    if (rel.startsWith(u'/') || (rel.size() >= 2 && rel[1] == u':')) throw outside(name, folder);
    QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part == QLatin1String("..")) throw outside(name, folder);
    QString base = folder;
    if (!base.endsWith('/')) base += '/';
    QString direct = base + rel;
    QString found = direct;
    // The search without regard to case is only for names that fail as written.
    if (!QFileInfo::exists(direct)) {
        QString cur = base;
        for (int i = 0; i < parts.size(); ++i) {
            const QString &part = parts[i];
            QString next = cur + part;
            // An exact name wins over one that differs in case; the folder is listed only when
            // there is none, and its first match is taken.
            if (!QFileInfo::exists(next)) {
                QDir dir(cur);
                const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
                bool matched = false;
                for (const QString &e : entries)
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        next = cur + e;
                        matched = true;
                        break;
                    }
                // One unmatched part ends the search, and found keeps the path as written, which
                // is also the name a new file gets.
                if (!matched) {
                    cur.clear();
                    break;
                }
            }
            cur = i + 1 < parts.size() ? next + '/' : next;
        }
        if (!cur.isEmpty()) found = cur;
    }
    // A link inside the folder may still lead out of it.
    if (!staysInside(folder, found)) throw outside(name, folder);
    return found;
}

Rows readRows(const QString &path, int n) {
    const QStringList lines = txt::readLines(path);
    Rows rows;
    rows.reserve(lines.size());
    for (const QString &l : lines) rows.push_back(txt::readCommaText(l, n));
    return rows;
}

QStringList rowLines(const Rows &rows) {
    QStringList out;
    out.reserve(int(rows.size()));
    for (const QStringList &r : rows) out << txt::commaText(r);
    return out;
}

QStringList buttonSetHeader() {
    return {QStringLiteral("ボタン名称"), QStringLiteral("掲載ファイル"), QStringLiteral("表示行")};
}

Rows emptyButtonSet() {
    Rows set;
    set.push_back(buttonSetHeader());
    // Row n belongs to button n, with the header in row 0, so twenty slots make 21 rows.
    for (int i = 0; i < kButtonCount; ++i) set.push_back({" ", " ", " "});
    return set;
}

bool applyBuiltinFirstButton(Rows &set, const QString &code) {
    auto caption = builtinFirstButton(code);
    // Only an exact single space counts as free; a first button that the file names is kept.
    if (!caption || set.size() < 2 || set[1].value(0) != QLatin1String(" ")) return false;
    // For 101 this gives キュービクル, 101.txt and top row 1.
    set[1] = QStringList{*caption, code + QStringLiteral(".txt"), QStringLiteral("1")};
    return true;
}

Rows loadButtonSet(const QString &path, const QString &code, bool *readOk) {
    Rows set;
    bool ok = true;
    try {
        set = readRows(path, kButtonCols);
        // A file without a first button holds no set either.
        if (set.size() < 2) {
            // The file's own header survives if there was one.
            QStringList header = set.empty() ? buttonSetHeader() : set[0];
            set = emptyButtonSet();
            set[0] = header;
        }
    } catch (const std::exception &) {
        ok = false;
        set = emptyButtonSet();
    }
    if (readOk) *readOk = ok;
    // Applied after a failed read as well, so a category in the built-in table still offers its
    // first button.
    applyBuiltinFirstButton(set, code);
    return set;
}

} // namespace catalog
