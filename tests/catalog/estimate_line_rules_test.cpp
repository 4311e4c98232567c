/*
 * Checks the rules that an estimate line, held as a plain list of strings, has to follow: header
 * texts by column, serials for unregistered items, category code ranges and the keys that tell
 * whether two lines are alike. No form or application object is needed; the tests call the line
 * functions directly. The key tests build one cable line, copy it and change cells of the copy, so
 * that a difference in the result can come only from the cells changed.
 */
#include "kit/model/lines.h"
#include "model/line.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

namespace {

// A cable line coded 141-01-2-3, serial 0000, labour factor 0.03.
QStringList vvfLine(const QString &name) {
    return kit::LineBuilder().code("141", "01", "2", "3").serial("0000").name(name).labourFactor("0.03");
}

} // namespace

TEST(EstimateLine, HeadersOfTheThreeVariants) {
    const QStringList h = line::headers();
    ASSERT_EQ(h.size(), 46);
    EXPECT_EQ(h[line::No], "No.");
    EXPECT_EQ(h[line::Serial], "-");
    EXPECT_EQ(h[line::Spec1], "規格１");
    EXPECT_EQ(h[line::Consumables], "雑材消耗品費");
    for (int c = 34; c <= 39; ++c) EXPECT_EQ(h[c], "") << c;
    EXPECT_EQ(h[line::ItemCode], "項目固有番号");
    EXPECT_EQ(h[line::BaseComp], "基圧縮");
    EXPECT_EQ(h[line::BaseSubm], "基提出");
    EXPECT_EQ(h[line::CopperFactor], "銅ベース掛率");
    EXPECT_EQ(h[line::ItemRow], "項目No.");
    EXPECT_EQ(h[line::InputNo], "入力No.");

    // The loaded and item view variants keep the same column indexes and differ in their texts:
    // BaseComp reads 基圧縮, 基圧縮率 or 雑材消耗品率 depending on the variant.
    const QStringList l = line::loadedHeaders();
    EXPECT_EQ(l[line::BaseComp], "基圧縮率");
    EXPECT_EQ(l[line::BaseSubm], "基提出率");
    EXPECT_EQ(l[line::CopperFactor], "");
    EXPECT_EQ(l[line::Name], "品名");

    const QStringList v = line::itemViewHeaders();
    EXPECT_EQ(v[line::Kind], "品種区分");
    EXPECT_EQ(v[line::BaseComp], "雑材消耗品率");
    EXPECT_EQ(v[line::ItemCode], "");
    EXPECT_EQ(v[line::BaseSubm], "");
    EXPECT_EQ(v[line::ItemRow], "項目No.");
    EXPECT_EQ(v[line::InputNo], "入力No.");
}

TEST(EstimateLine, SerialOfUnregisteredItems) {
    // The number and the trimmed text are joined and then padded with zeros to four digits: 3 and
    // "7" give "37", then "0037". A longer result is not cut, so 12 and "105" give "12105".
    EXPECT_EQ(line::serialFor(3, ""), "0003");
    EXPECT_EQ(line::serialFor(3, " "), "0003");
    EXPECT_EQ(line::serialFor(3, "0"), "0030");
    EXPECT_EQ(line::serialFor(3, "7"), "0037");
    EXPECT_EQ(line::serialFor(12, "105"), "12105");
}

TEST(EstimateLine, CategoryCodes) {
    EXPECT_EQ(line::codeNumber(""), 0);
    EXPECT_EQ(line::codeNumber(" "), 0);
    EXPECT_EQ(line::codeNumber("146"), 146);
    // Blank text counts as 0, but text that is no number throws instead of passing as 0.
    EXPECT_THROW(line::codeNumber("abc"), txt::ConvertError);
    EXPECT_TRUE(line::isAMaterial(139));
    EXPECT_FALSE(line::isAMaterial(140));
    EXPECT_TRUE(line::isBMaterial(140));
    EXPECT_TRUE(line::isBMaterial(159));
    EXPECT_FALSE(line::isBMaterial(160));
    EXPECT_TRUE(line::isCopper("146"));
    // Copper is decided on the text as written, so a leading zero is enough to miss it.
    EXPECT_FALSE(line::isCopper("0146"));
}

TEST(EstimateLine, LineKeyAndLikeLines) {
    QStringList a = vvfLine("ケーブルVVF");
    a[line::Spec1] = "2.0-3C";
    a[line::Spec2] = " ";
    a[line::ConstClass] = "A";
    a[line::Kind] = "通常品";
    a[line::Qty] = "10";
    a[line::Price] = "120";
    // The parts are joined without separators, 141, 01, 2 and 3 becoming "1410123", and the blank
    // Spec2 adds nothing.
    EXPECT_EQ(line::lineKey(a), "1410123"
                                "0000"
                                "ケーブルVVF"
                                "2.0-3C"
                                "A"
                                "通常品"
                                "0.03");

    // Quantity, unit, price and rates are not part of the key.
    QStringList b = a;
    b[line::Qty] = "5";
    b[line::Price] = "125";
    b[line::Unit] = "m";
    b[line::SubmRate] = "80";
    EXPECT_TRUE(line::likeLines(a, b));

    // A reloaded line carries "" where a picked one carries " ".
    b[line::Spec2] = "";
    EXPECT_EQ(line::lineKey(a), line::lineKey(b));
    EXPECT_TRUE(line::likeLines(a, b));

    // Same joined text, the name's end moved into specification 1.
    QStringList c = a;
    c[line::Name] = "ケーブル";
    c[line::Spec1] = "VVF2.0-3C";
    EXPECT_EQ(line::lineKey(a), line::lineKey(c));
    // Equal joined keys do not prove two lines alike, so likeLines has to tell the columns apart.
    EXPECT_FALSE(line::likeLines(a, c));

    // Each key column counts.
    for (int col : line::kKeyColumns) {
        QStringList d = a;
        d[col] += "x";
        EXPECT_FALSE(line::likeLines(a, d)) << col;
    }
}

TEST(EstimateLine, MaterialKeyLeavesOutPartESerialAndItem) {
    QStringList a = vvfLine("VVF");
    QStringList b = a;
    b[line::E] = "9";
    b[line::Serial] = "0105";
    b[line::Item] = "2.other";
    b[line::ItemRow] = "2";
    EXPECT_EQ(line::materialKey(a), line::materialKey(b));
    // The labour factor does belong to the material key: 0.03 against 0.04 makes another material.
    b[line::LabourFactor] = "0.04";
    EXPECT_NE(line::materialKey(a), line::materialKey(b));
}
