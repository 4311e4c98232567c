#include "output/printjob.h"
#include "output/printoptions.h"
#include "platform/numbers.h"

namespace out {

int Controls::whole(const QString &name) const { return int(txt::toInt(text(name))); }

QString documentTitle(const PrintInput &in) { return in.c.text("Edit22") + in.c.text("Edit60"); }

PrintOutput buildDocument(const PrintInput &in) {
    PrintOutput out;
    draw::Drawing &d = out.drawing;
    const bool cover = in.c.on("TForm5.CheckBox1");
    const bool summary = in.c.on("TForm5.CheckBox2");
    const bool breakdown = in.c.on("TForm5.CheckBox3");
    const bool conditions = in.c.on("TForm5.CheckBox4") && markedConditions(in.conditions) > 0;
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
