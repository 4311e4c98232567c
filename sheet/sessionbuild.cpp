/*
 * Turns the result of one whole-sheet build into what a session applies: a message, the change to
 * the document and the sheet itself. A bad setting outranks a stop message, which outranks the
 * beyond message. An unusable build still passes on its work item cells and header writes, with
 * the sheet marked failed.
 */
#include "sheet/sessionbuild.h"

#include "sheet/build.h"
#include "sheet/buildcheck.h"
#include "sheet/totals.h"

#include <utility>

namespace sheet {

est::SheetBuild sessionBuild(QStringList titles) {
    return [titles = std::move(titles)](const est::Document &d) {
        Options options;
        options.titles = titles;
        WholeSheet whole = build(d, options);
        const BuiltSheet &first = whole.built;

        est::SheetBuilt out;
        out.message = !first.badSetting.isEmpty()    ? badSettingMessage(first.badSetting)
                      : !first.stopMessage.isEmpty() ? first.stopMessage
                                                     : first.beyondMessage;
        // Taken before the branches, since both need it and the usable one moves `whole` away.
        std::vector<est::HeaderWrite> header = headerWrites(whole);
        // A sheet that cannot be used is emptied: no half-built figures.
        if (!first.usable()) {
            out.change = itemCellChange(first);
            out.change.header = std::move(header);
            out.sheet.failed = true;
            return out;
        }
        est::Change c = sheetChange(std::move(whole), d.sheet());
        out.sheet = *c.sheet;
        out.sheet.failed = false;
        // The sheet travels in out.sheet, so the change must not carry it as well.
        c.sheet.reset();
        c.header = std::move(header);
        out.change = std::move(c);
        return out;
    };
}

} // namespace sheet
