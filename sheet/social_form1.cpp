// The social-insurance equivalent on the sheet: its own summary row carved
// out of the overhead or the site expenses, or a note that it is included.

#include "app/forms.h"
#include "sheet/build.h"

void TForm1::readSocialRate() {
    const QString &rate = doc.header().socialRate;
    if (rate.isEmpty() || rate == QLatin1String(" ")) writeHeader({{est::HeaderField::socialRate, QStringLiteral("0")}});
}

bool TForm1::socialPassReadsRate() const {
    return doc.header().socialInsurance && (doc.header().socialNote == 1 || doc.header().socialNote == 0);
}

void TForm1::Button122Click() {
    sheet::Rows rows = doc.sheet().rows;
    const sheet::SocialPassOut out = sheet::socialPass(rows, sheet::socialPassIn(doc.header()));
    applySheetRows(std::move(rows));
    showSocialPass(out);
}

void TForm1::Button134Click() {
    sheet::Rows rows = doc.sheet().rows;
    sheet::SocialPassOut out;
    sheet::socialNotePass(rows, sheet::figureText(doc.header(), est::HeaderField::socialRate), out);
    applySheetRows(std::move(rows));
    showSocialPass(out);
}

void TForm1::Button129Click() { Panel94->hide(); }

void TForm1::N43Click() {
    writeHeader({{est::HeaderField::socialInsurance, QString(), !doc.header().socialInsurance}});
    rebuildSheet();
}
