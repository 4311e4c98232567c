// The social-insurance equivalent on the sheet: its own summary row carved
// out of the overhead or the site expenses, or a note that it is included.

#include "app/forms.h"
#include "platform/numbers.h"
#include "sheet/social.h"

namespace {

// The amount from the rate in Edit57 (empty or blank becomes "0").
double socialAmountOf(TForm1 &f) {
    f.readSocialRate();
    const double rate = txt::toReal(f.Edit57->text());
    return sheet::socialAmount(sheet::socialBase(f.StringGrid6->rows()), rate);
}

} // namespace

void TForm1::readSocialRate() {
    if (Edit57->text().isEmpty() || Edit57->text() == QLatin1String(" ")) Edit57->setText(QStringLiteral("0"));
}

bool TForm1::socialPassReadsRate() const {
    return CheckBox20->checked() && (RadioButton4->checked() || RadioButton3->checked());
}

void TForm1::Button122Click() {
    if (RadioButton4->checked()) {
        Button134Click();
        return;
    }
    if (!RadioButton3->checked()) return;
    sheet::SocialOutcome outcome = sheet::SocialOutcome::Nothing;
    double amount = 0;
    try {
        amount = socialAmountOf(*this);
        sheet::SocialLineIn in;
        in.amount = amount;
        in.rateText = Edit57->text();
        in.siteHidden = CheckBox3->checked();
        in.overheadHidden = CheckBox4->checked();
        in.taxShown = CheckBox14->checked();
        outcome = sheet::writeSocialLine(StringGrid6->rows(), in);
    } catch (...) {
        outcome = sheet::SocialOutcome::Nothing;
    }
    StringGrid6->cellsChanged();
    switch (outcome) {
    case sheet::SocialOutcome::BothHidden: CheckBox20->setChecked(false); break;
    case sheet::SocialOutcome::TooSmallOverhead:
    case sheet::SocialOutcome::TooSmallSite:
        Panel94->show();
        Label149->setCaption(outcome == sheet::SocialOutcome::TooSmallOverhead
                                 ? QStringLiteral("社会保険料相当額が諸経費より大きいので自動計算できません。")
                                 : QStringLiteral("社会保険料相当額が現場雑費より大きいので自動計算できません。"));
        Label151->setCaption(QStringLiteral("社会保険料相当額は \\") + sheet::amountText(amount) +
                             QStringLiteral(" です。"));
        RadioButton4->setChecked(true);
        Button134Click();
        break;
    default: break;
    }
}

void TForm1::Button134Click() {
    try {
        const double amount = socialAmountOf(*this);
        sheet::writeSocialNote(StringGrid6->rows(), amount);
    } catch (...) {}
    StringGrid6->cellsChanged();
}

void TForm1::Button129Click() { Panel94->hide(); }

void TForm1::N43Click() {
    CheckBox20->setChecked(!CheckBox20->checked());
    rebuildSheet();
}
