// libFuzzer target for the file readers: the bytes of a file are decoded and
// split as a file read is, then read as an estimate file, a settings file and
// the reference values, and its lines as the rows of a material list, a
// button set and the material menu. A reader must return a value or an error for every
// input: no crash, no hang. Built and run by tests/files/fuzz/run.sh.
#include "files/estimate_file.h"
#include "files/settings_file.h"
#include "platform/text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = txt::splitLines(txt::decodeText(bytes));
    auto estimate = files::kas::parse(lines);
    if (auto *e = std::get_if<files::kas::Estimate>(&estimate)) {
        // what the load relies on
        if (e->treeCount > e->itemRows || e->itemRows > files::kas::MaxItems || int(e->items.size()) != e->itemRows)
            __builtin_trap();
        for (const QStringList &l : e->lines)
            if (l.size() != files::kas::Cells) __builtin_trap();
        (void)files::kas::currentItemRow(e->items, e->treeCount);
    }
    (void)files::kxt::parse(lines, files::kxt::SettingsLines);
    (void)files::kxt::parse(lines, files::kxt::ReferenceLines);
    // material list (19 cells), button set (3) and menu (9) rows
    for (const QString &l : lines)
        for (int n : {19, 3, 9})
            if (txt::readCommaText(l, n).size() != n) __builtin_trap();
    return 0;
}
