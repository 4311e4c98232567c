// The header's figures: the text stays as written, the number it reads is
// taken where the text is written, and a text that reads no number fails as
// its own conversion fails.

#include "model/header.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <optional>

using H = est::HeaderField;

namespace {

est::Header written(H field, const QString &text) {
    est::Header h;
    est::write(h, {field, text});
    return h;
}

std::string messageOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const txt::ConvertError &e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(HeaderFigures, TheTextAsWrittenAndItsNumber) {
    const struct Case {
        H field;
        const char *text;
        std::optional<double> real;
        std::optional<qint64> whole;
        bool blank;
    } cases[] = {
        {H::taxRate, "10", 10, 10, false},
        {H::consumablesRate, "1.50", 1.5, std::nullopt, false},
        {H::labourPrice, "20000", 20000, 20000, false},
        {H::netRate, "-5", -5, -5, false},
        {H::siteTyped, "", std::nullopt, std::nullopt, true},
        {H::siteTyped, " ", std::nullopt, std::nullopt, true},
        {H::overheadRate, " 9", std::nullopt, std::nullopt, false}, // no blanks in a number
        {H::extra1Amount, "1,000", std::nullopt, std::nullopt, false},
        {H::socialRate, "abc", std::nullopt, std::nullopt, false},
        {H::invoiceAmount, "123456789012345", 123456789012345.0, 123456789012345, false},
        {H::stepA, "1e3", 1000, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const est::Header h = written(c.field, QString::fromUtf8(c.text));
        EXPECT_EQ(h.*est::headerControl(c.field).text, QString::fromUtf8(c.text)); // as written
        const est::Figure &f = est::figure(h, c.field);
        EXPECT_EQ(f.real, c.real);
        EXPECT_EQ(f.whole, c.whole);
        EXPECT_EQ(f.blank, c.blank);
    }
}

// A text that reads no number: the conversions fail with the message of the
// text's own conversion; a blank reads 0 where a cell's blank does.
TEST(HeaderFigures, ANonNumberFailsAsItsTextWould) {
    for (const char *text : {"abc", "", " ", "1.5"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        const est::Header h = written(H::siteRate, t);
        auto own = [&](auto convert) { return messageOf([&] { convert(t); }); };
        if (!txt::parseReal(t))
            EXPECT_EQ(messageOf([&] { est::toReal(h, H::siteRate); }), own([](const QString &s) { txt::toReal(s); }));
        if (!txt::parseInt(t))
            EXPECT_EQ(messageOf([&] { est::toInt(h, H::siteRate); }), own([](const QString &s) { txt::toInt(s); }));
        if (!txt::parseReal(t) && !txt::isBlank(t))
            EXPECT_EQ(messageOf([&] { est::cellReal(h, H::siteRate); }),
                      own([](const QString &s) { txt::cellReal(s); }));
    }
    EXPECT_EQ(est::cellReal(written(H::siteRate, " "), H::siteRate), 0);
    EXPECT_EQ(messageOf([] { est::toReal(written(H::netRate, "abc"), H::netRate); }),
              "'abc' は有効な数値ではありません。");
}

// A field written again reads its new text; the tax rate reads as the sheet
// and the invoice read it (its blanks trimmed).
TEST(HeaderFigures, ANewTextGivesItsOwnNumber) {
    est::Header h = written(H::taxRate, "8");
    EXPECT_EQ(est::taxRate(h).percent(), 8);
    est::write(h, {H::taxRate, " 10 "});
    EXPECT_EQ(est::taxRate(h).text(), " 10 ");
    EXPECT_EQ(est::taxRate(h).percent(), 10);
    EXPECT_EQ(est::taxRate(h).wholePercent(), 10);
    est::write(h, {H::taxRate, "x"});
    EXPECT_FALSE(est::taxRate(h).reads());
    EXPECT_FALSE(est::figure(h, H::taxRate).real);
    // A field that holds no figure reads none.
    est::write(h, {H::project, "10"});
    EXPECT_FALSE(est::isFigure(H::project));
    EXPECT_FALSE(est::figure(h, H::project).real);
    EXPECT_TRUE(est::isFigure(H::copperBase));
}

// The expense amounts and rates of the sheet read their text with the blanks
// about it cut; that reading is kept beside the plain one.
TEST(HeaderFigures, TheTextReadWithItsBlanksCut) {
    const struct Case {
        const char *text;
        std::optional<double> trimmed;
    } cases[] = {{"5", 5}, {" 5 ", 5}, {"\t1.5", 1.5}, {"", std::nullopt}, {" ", std::nullopt}, {" abc", std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const est::Header h = written(H::siteTyped, QString::fromUtf8(c.text));
        EXPECT_EQ(est::figure(h, H::siteTyped).trimmedReal, c.trimmed);
    }
}

// The kept numbers agree with their texts after every write; a text written
// past est::write (as a test might) is found, as are a tax rate and a
// rounding written so.
TEST(HeaderFigures, AgreeWithTheirTextsUnlessATextIsWrittenPastTheWrite) {
    est::Header h;
    EXPECT_EQ(est::figuresAgree(h), std::nullopt);
    for (H f : {H::siteTyped, H::rowHeightSheet, H::netRate, H::socialRate, H::taxRate, H::rounding, H::invoiceAmount})
        est::write(h, {f, " 12 "});
    EXPECT_EQ(est::figuresAgree(h), std::nullopt);
    EXPECT_EQ(est::totalRounding(h).text(), " 12 ");

    est::Header text = h;
    text.rowHeightSheet = "18";
    EXPECT_EQ(est::figuresAgree(text), H::rowHeightSheet);
    est::Header tax = h;
    tax.taxRate = "8";
    EXPECT_EQ(est::figuresAgree(tax), H::taxRate);
    est::Header rounding = h;
    rounding.rounding = "1000";
    EXPECT_EQ(est::figuresAgree(rounding), H::rounding);

    // A writer that knows the numbers of its text hands them in.
    est::HeaderWrite known{H::invoiceAmount, "141000"};
    known.figure = est::figureOf("141000");
    est::write(h, known);
    EXPECT_EQ(est::figuresAgree(h), std::nullopt);
    EXPECT_EQ(est::toInt(h, H::invoiceAmount), 141000);
}
