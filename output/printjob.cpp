/*
 * Turns the estimate's header and the print choices into one drawing that holds the chosen parts
 * in fixed order: cover, summary, breakdown, conditions. readHeader fills the header, cover texts
 * and options of a PrintInput, and buildDocument then reads that input and passes it to the page
 * functions. They all draw on the same Drawing inside the returned PrintOutput, so the order of
 * calls is the order of pages.
 */
#include "output/printjob.h"
#include "output/printoptions.h"
#include "platform/numbers.h"

namespace out {

// Converts the text anew at each call, so the text stays as entered until a number is needed.
int BoxNumber::value() const { return int(txt::toInt(text)); }

// The header's texts, boxes and ticks, as the document holds them.
void readHeader(PrintInput &in, const est::Header &d) {
    PrintHeader &h = in.header;
    h.client = d.client;
    h.honorific = d.honorific;
    h.clientSize = {d.clientSize};
    h.project = d.project;
    h.projectLine2 = d.projectLine2;
    h.era = d.era;
    h.year = d.year;
    h.month = d.month;
    h.day = d.day;
    h.number = d.number;
    CoverTexts &t = in.cover;
    t.titleOffset = {d.titleOffset};
    t.company = {d.company, {d.companySize}, {d.companyOffset}};
    t.branch = {d.branch, {d.branchSize}, {d.branchOffset}};
    t.position = {d.position, {d.positionSize}, {d.positionOffset}};
    t.representative = {d.representative, {d.representativeSize}, {d.representativeOffset}};
    t.address = {d.address, {d.addressSize}, {d.addressOffset}};
    t.phone = {d.phone, {d.phoneSize}, {d.phoneOffset}};
    t.fax = {d.fax, {d.faxSize}, {d.faxOffset}};
    t.bank = d.bank;
    t.accountHolder = d.accountHolder;
    t.period = {d.period, {d.periodSize}, {d.periodOffset}};
    t.payment = {d.payment, {d.paymentSize}, {d.paymentOffset}};
    t.validity = {d.validity, {d.validitySize}, {d.validityOffset}};
    t.otherTerms = {d.otherTerms, {d.otherTermsSize}, {d.otherTermsOffset}};
    t.otherTerms2 = d.otherTerms2;
    t.salesStaff = {d.salesStaff, {d.salesStaffSize}, {d.salesStaffOffset}};
    t.estimatorStaff = {d.estimatorStaff, {d.estimatorStaffSize}, {d.estimatorStaffOffset}};
    t.greeting = {d.greeting, {d.greetingSize}, {d.greetingOffset}};
    t.amountTitle = d.amountTitle;
    t.sealPaper = {d.sealName, d.sealFontSize, d.sealHeight, d.sealWidth, d.sealSpacing};
    PageOptions &o = in.options;
    o.pagePerItem = d.pagePerItem;
    o.remarksAside = d.composite;
    o.companyAtFoot = d.companyAtFoot;
    o.taxShown = d.taxShown;
    o.suppliedShown = d.clientSupplied;
    o.noSpareStaffBox = d.noSpareStaffBox;
    o.socialInsurance = d.socialInsurance;
    // Only the value 1 sets this; any other leaves it false.
    o.socialNoteOnly = d.socialNote == 1;
    o.noCompany = d.noCompany;
    o.noWrap = d.noWrap;
    o.sealPrinted = d.sealPrinted;
}

// Joined with no separator, so an empty second line leaves the project name alone.
QString documentTitle(const PrintInput &in) { return in.header.project + in.header.projectLine2; }

PrintOutput buildDocument(const PrintInput &in) {
    PrintOutput out;
    draw::Drawing &d = out.drawing;
    const bool cover = in.choices.cover;
    const bool summary = in.choices.summary;
    const bool breakdown = in.choices.breakdown;
    // A chosen list with no marked condition counts as not chosen, which avoids a page break with
    // nothing after it.
    const bool conditions = in.choices.conditions && markedConditions(in.conditions) > 0;
    d.face(draw::kMincho);
    d.brushClear();
    try {
        if (cover) coverPage(d, in, out);
        if (summary) summaryPages(d, in, cover);
        // A breakdown without rows prints no page and needs no page break.
        const std::vector<BreakdownPage> pages = breakdown ? breakdownLayout(in) : std::vector<BreakdownPage>();
        if (!pages.empty()) {
            // Break only after an earlier part: with the breakdown alone, its first page is the
            // one the drawing starts on.
            if (cover || summary) d.newPage();
            breakdownPages(d, in, pages);
        }
        if (conditions) {
            // Tests pages, not the breakdown choice: if only an empty breakdown precedes, the
            // conditions start without a break.
            if (cover || summary || !pages.empty()) d.newPage();
            conditionsPages(d, in);
        }
    } catch (const std::exception &) {
        // The remaining parts are skipped but the drawing so far is still returned, so callers
        // must look at failed.
        out.failed = true;
    }
    return out;
}

} // namespace out
