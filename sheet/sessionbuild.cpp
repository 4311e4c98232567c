#include "sheet/sessionbuild.h"

#include "sheet/build.h"
#include "sheet/buildcheck.h"
#include "sheet/totals.h"

#include <utility>

namespace sheet {

est::SheetBuild sessionBuild(QStringList titles) {
    return [titles = std::move(titles)](const est::Document &d) {
        BuildInput in;
        in.lines = &d.lines;
        in.lineCount = d.lineCount;
        in.items = &d.items;
        in.settings = buildSettings(d.header, d.settings, d.itemCount);
        in.options = breakdownOptions(d.header);
        in.titles = titles;
        BuiltSheet built = build(in);

        est::SheetBuilt out;
        out.change = itemCellChange(built);
        if (built.totals.roundingReset) out.change.set(est::HeaderField::rounding, kRoundAuto);
        est::Sheet &s = out.sheet;
        s.failed = !built.usable();
        out.message = !built.badSetting.isEmpty()    ? badSettingMessage(built.badSetting)
                      : !built.stopMessage.isEmpty() ? built.stopMessage
                                                     : built.beyondMessage;
        // A sheet that cannot be used is emptied: no half-built figures.
        if (s.failed) return out;
        s.rows = std::move(built.rows);
        s.summaryEnd = built.summaryEnd;
        s.breakdownEnd = built.breakdownEnd;
        s.grandTotal = built.totals.grandTotalSet ? built.totals.grandTotal : d.sheet.grandTotal;
        s.tax = built.totals.taxSet ? built.totals.tax : d.sheet.tax;
        return out;
    };
}

} // namespace sheet
