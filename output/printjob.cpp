#include "output/printjob.h"
#include "output/printoptions.h"
#include "platform/numbers.h"

namespace out {

int BoxNumber::value() const { return int(txt::toInt(text)); }

QString documentTitle(const PrintInput &in) { return in.header.project + in.header.projectLine2; }

PrintOutput buildDocument(const PrintInput &in) {
    PrintOutput out;
    draw::Drawing &d = out.drawing;
    const bool cover = in.choices.cover;
    const bool summary = in.choices.summary;
    const bool breakdown = in.choices.breakdown;
    const bool conditions = in.choices.conditions && markedConditions(in.conditions) > 0;
    d.face(draw::kMincho);
    d.brushClear();
    try {
        if (cover) coverPage(d, in, out);
        if (summary) summaryPages(d, in, cover);
        // A breakdown without rows prints no page and needs no page break.
        const std::vector<BreakdownPage> pages = breakdown ? breakdownLayout(in) : std::vector<BreakdownPage>();
        if (!pages.empty()) {
            if (cover || summary) d.newPage();
            breakdownPages(d, in, pages);
        }
        if (conditions) {
            if (cover || summary || !pages.empty()) d.newPage();
            conditionsPages(d, in);
        }
    } catch (const std::exception &) {
        out.failed = true;
    }
    return out;
}

} // namespace out
