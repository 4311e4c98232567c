// The inputs of the estimate workbook, the print, the cost summary, the
// client cost workbook and the A/B table, filled from the estimate's header
// without a window: each text from the field its control shows, each tick
// from its field.

#include "costsummary/abtable.h"
#include "costsummary/clientbook.h"
#include "costsummary/costsheet.h"
#include "output/excel.h"
#include "output/printjob.h"

#include <gtest/gtest.h>

namespace {

using est::HeaderField;

// A header whose every text is the name of the control that shows it.
est::Header namedHeader() {
    // Starts from a default header, so whatever the loop below does not write, ticks included,
    // keeps its default.
    est::Header h;
    // Only controls of kind Text are written through the text member pointer, hence the test of
    // the kind before it is followed. The field behind Edit29 ends up holding "Edit29", so a
    // reader that copies it hands on the name of its own source.
    for (const est::HeaderControl &c : est::headerControls())
        if (c.kind == est::HeaderKind::Text) h.*c.text = c.control;
    return h;
}

// "text|size|offset" of a cover line: the names of its three controls.
QString boxes(const out::CoverLine &l) { return l.text + '|' + l.size.text + '|' + l.offset.text; }

} // namespace

// One header goes through the four readHeader overloads and cost::headerOf. Because a text is the
// name of its control, a reader that takes the wrong field yields another control's name, and the
// failure shows which one was read.
TEST(HeaderInputs, EveryTextComesFromTheFieldItsControlShows) {
    const est::Header h = namedHeader();
    out::EstimateBookInput book;
    out::readHeader(book, h);
    out::PrintInput print;
    out::readHeader(print, h);
    // These two are references into print, not copies, so print has to stay alive while the cases
    // are built.
    const out::PrintHeader &ph = print.header;
    const out::CoverTexts &t = print.cover;
    const cost::Header costs = cost::headerOf(h);
    cost::ClientIn client;
    cost::readHeader(client, h);
    ab::BuildIn table;
    ab::readHeader(table, h);

    // The first members are evaluated while this array is built, so every reader must have run
    // before it. Several fields joined in one row are checked for order as well: year, month and
    // day must give "Edit25Edit26Edit27", and a swap of month and day would give
    // "Edit25Edit27Edit26".
    const std::pair<QString, const char *> cases[] = {
        // the estimate workbook
        {book.estimateNo, "Edit28"},
        {book.client, "Edit29"},
        {book.honorific, "ComboBox1"},
        {book.era, "Label56"},
        {book.year + book.month + book.day, "Edit25Edit26Edit27"},
        {book.greeting, "Edit30"},
        {book.company[0] + book.company[1] + book.company[2] + book.company[3], "Edit2Edit3Edit4Edit5"},
        {book.amountCaption, "Edit31"},
        {book.address, "Edit6"},
        {book.project1 + book.project2, "Edit22Edit60"},
        {book.tel + book.fax, "Edit7Edit8"},
        {book.texts[0] + book.texts[1] + book.texts[2] + book.texts[3] + book.texts[4],
         "Edit11Edit12Edit13Edit14Edit15"},
        {book.staff1 + book.staff2, "Edit16Edit17"},
        // the print
        {ph.client + ph.honorific + ph.clientSize.text, "Edit29ComboBox1ComboBox48"},
        {ph.project + ph.projectLine2, "Edit22Edit60"},
        {ph.era + ph.year + ph.month + ph.day + ph.number, "Label56Edit25Edit26Edit27Edit28"},
        {t.titleOffset.text, "ComboBox18"},
        {boxes(t.company), "Edit2|ComboBox2|ComboBox19"},
        {boxes(t.branch), "Edit3|ComboBox3|ComboBox20"},
        {boxes(t.position), "Edit4|ComboBox4|ComboBox21"},
        {boxes(t.representative), "Edit5|ComboBox5|ComboBox22"},
        {boxes(t.address), "Edit6|ComboBox6|ComboBox23"},
        {boxes(t.phone), "Edit7|ComboBox7|ComboBox24"},
        {boxes(t.fax), "Edit8|ComboBox8|ComboBox25"},
        {t.bank + t.accountHolder, "Edit9Edit10"},
        {boxes(t.period), "Edit11|ComboBox11|ComboBox28"},
        {boxes(t.payment), "Edit12|ComboBox12|ComboBox29"},
        {boxes(t.validity), "Edit13|ComboBox13|ComboBox30"},
        {boxes(t.otherTerms), "Edit14|ComboBox14|ComboBox31"},
        {t.otherTerms2, "Edit15"},
        {boxes(t.salesStaff), "Edit16|ComboBox15|ComboBox32"},
        {boxes(t.estimatorStaff), "Edit17|ComboBox16|ComboBox33"},
        {boxes(t.greeting), "Edit30|ComboBox17|ComboBox34"},
        {t.amountTitle, "Edit31"},
        {t.sealPaper.name + t.sealPaper.size, "Edit61ComboBox47"},
        {t.sealPaper.height + t.sealPaper.width + t.sealPaper.spacing, "Label173Label174Label167"},
        {out::documentTitle(print), "Edit22Edit60"},
        // the cost summary, the client cost workbook and the A/B table
        {costs.estimateNo + costs.client + costs.project1 + costs.project2, "Edit28Edit29Edit22Edit60"},
        {costs.date(), "Label56Edit25年Edit26月Edit27日"},
        {client.estimateNo + client.client + client.project1 + client.project2, "Edit28Edit29Edit22Edit60"},
        {client.era + client.year + client.month + client.day, "Label56Edit25Edit26Edit27"},
        {client.netRate, "Edit56"},
        {table.extraNames[0] + table.extraNames[1] + table.extraNames[2] + table.extraNames[3],
         "Edit32Edit33Edit34Edit35"},
        {table.labourName, "Edit52"},
    };
    // The expected text is decoded as UTF-8 because the cost summary's date carries 年, 月 and 日.
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all wrong rows.
    for (const auto &c : cases) EXPECT_EQ(c.first, QString::fromUtf8(c.second));
}

// Each case sets its ticks in a new header, fills the workbook and the print from it, and gathers
// the names of the flags that came out true. The whole list is compared, so a tick that turns on
// something extra fails just as a missing one does.
TEST(HeaderInputs, EveryTickComesFromItsField) {
    struct Case {
        std::vector<HeaderField> on;
        int8_t socialNote; // 0: RadioButton3, 1: RadioButton4, -1: neither
        // Names are separated by one space and stand in the order of bookTicks below; an empty
        // string means that no tick is on.
        const char *book;  // the ticks of the estimate workbook that are on
        // The order here is that of printTicks, which is why socialInsurance comes before
        // socialNoteOnly in the last case.
        const char *print; // the print's page options that are on
    };
    // The first case shows that a header without ticks turns nothing on. The names may differ
    // between outputs: composite stays composite in the workbook but becomes remarksAside in the
    // print. Some ticks reach one output only, such as fractionalQuantity, which sets decimals in
    // the workbook and nothing in the print.
    const Case cases[] = {
        {{}, 0, "", ""},
        {{HeaderField::taxShown}, 0, "taxShown", "taxShown"},
        {{HeaderField::noSpareStaffBox}, 0, "noSpareStaff", "noSpareStaffBox"},
        {{HeaderField::fractionalQuantity}, 0, "decimals", ""},
        {{HeaderField::pagePerItem}, 0, "pagePerItem", "pagePerItem"},
        {{HeaderField::composite}, 0, "composite", "remarksAside"},
        {{HeaderField::clientSupplied}, 0, "clientSupplied", "suppliedShown"},
        {{HeaderField::noWrap}, 0, "noWrap", "noWrap"},
        {{HeaderField::companyAtFoot}, 0, "", "companyAtFoot"},
        {{HeaderField::noCompany}, 0, "", "noCompany"},
        {{HeaderField::sealPrinted}, 0, "", "sealPrinted"},
        // The workbook's note wants the amount shown and the note chosen.
        {{HeaderField::socialInsurance}, 0, "", "socialInsurance"},
        {{HeaderField::socialInsurance}, -1, "", "socialInsurance"},
        {{}, 1, "", "socialNoteOnly"},
        {{HeaderField::socialInsurance}, 1, "socialNote", "socialInsurance socialNoteOnly"},
    };
    for (const Case &c : cases) {
        // Declared inside the loop, so no tick carries over from the case before.
        est::Header h;
        // The member access binds tighter than the pointer-to-member operator, so the control's
        // flag pointer is fetched first and then applied to h.
        for (HeaderField f : c.on) h.*est::headerControl(f).flag = true;
        h.socialNote = c.socialNote;
        out::EstimateBookInput book;
        out::readHeader(book, h);
        out::PrintInput print;
        out::readHeader(print, h);
        const out::PageOptions &o = print.options;
        QStringList bookOn, printOn;
        // A flag is checked only if it is listed here, and the order of the entries fixes the
        // order of names in the expected text.
        const std::pair<bool, const char *> bookTicks[] = {
            {book.taxShown, "taxShown"},       {book.noSpareStaff, "noSpareStaff"},
            {book.decimals, "decimals"},       {book.socialNote, "socialNote"},
            {book.pagePerItem, "pagePerItem"}, {book.composite, "composite"},
            {book.clientSupplied, "clientSupplied"}, {book.noWrap, "noWrap"},
        };
        const std::pair<bool, const char *> printTicks[] = {
            {o.pagePerItem, "pagePerItem"},         {o.remarksAside, "remarksAside"},
            {o.companyAtFoot, "companyAtFoot"},     {o.taxShown, "taxShown"},
            {o.suppliedShown, "suppliedShown"},     {o.noSpareStaffBox, "noSpareStaffBox"},
            {o.socialInsurance, "socialInsurance"}, {o.socialNoteOnly, "socialNoteOnly"},
            {o.noCompany, "noCompany"},             {o.noWrap, "noWrap"},
            {o.sealPrinted, "sealPrinted"},
        };
        for (const auto &t : bookTicks)
            if (t.first) bookOn << t.second;
        for (const auto &t : printTicks)
            if (t.first) printOn << t.second;
        // The count and the note alone do not identify a case, since many have one tick and note
        // 0. The messages below add the expected print text, which tells those apart.
        const QString what = QStringLiteral("%1 ticks, note %2").arg(c.on.size()).arg(c.socialNote);
        // With no tick on, joining the empty list gives an empty string, which equals the "" of
        // the case.
        EXPECT_EQ(bookOn.join(' '), c.book) << what.toStdString() << " " << c.print;
        EXPECT_EQ(printOn.join(' '), c.print) << what.toStdString() << " " << c.print;
    }
}
