// The four rates the settings file keeps, read from the estimate's header:
// the numbers its fields read as they were written give the rates and the
// refusals the texts give.

#include "files/settings_file.h"

#include <gtest/gtest.h>

using namespace files;

TEST(SettingsRates, TheHeaderGivesTheRatesAndTheRefusalsOfItsTexts) {
    using H = est::HeaderField;
    const QStringList cases[] = {
        {"1.5", "10", "15", "20000"},
        {" 2 ", " 8 ", "0", "18000"},
        {"", "10", "15", "20000"},                  // no consumables rate
        {"1.5", "2.5", "15", "20000"},              // a site rate that is no whole number
        {"1.5", "10", "abc", "20000"},              // nor an overhead rate
        {"1.5", "10", "15", "1e300"},               // a labour price past 15 digits
        {"1.5", "10", "15", "1000000000000000000"}, // and one that is
    };
    for (const QStringList &texts : cases) {
        SCOPED_TRACE(texts.join('|').toStdString());
        est::Header h;
        const H fields[4] = {H::consumablesRate, H::siteRate, H::overheadRate, H::labourPrice};
        for (int k = 0; k < 4; ++k) est::write(h, {fields[k], texts[k]});
        const Parsed<kxt::Rates> fromTexts = kxt::readRates(texts);
        const Parsed<kxt::Rates> fromHeader = kxt::readRates(h);
        ASSERT_EQ(fromHeader.index(), fromTexts.index());
        if (const auto *want = std::get_if<kxt::Rates>(&fromTexts)) {
            const kxt::Rates &got = std::get<kxt::Rates>(fromHeader);
            EXPECT_EQ(got.zatuzaihi, want->zatuzaihi);
            EXPECT_EQ(got.genbazatupiritu, want->genbazatupiritu);
            EXPECT_EQ(got.syokeihiritu, want->syokeihiritu);
            EXPECT_EQ(got.roumutanka, want->roumutanka);
        } else {
            EXPECT_EQ(std::get<ParseError>(fromHeader).message, std::get<ParseError>(fromTexts).message);
        }
    }
}
