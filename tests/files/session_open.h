#pragma once
// An estimate file opened into a session without a window, as the program
// opens it: over the shipped reference values (data/setutei.kxt), which the
// program reads at start-up; priced and its sheet built by the sheet build
// of the session (sheet/sessionbuild.h).

#include "files/estimate_file.h"
#include "files/settings_file.h"
#include "model/session.h"
#include "platform/textfile.h"
#include "sheet/rows.h"
#include "sheet/sessionbuild.h"

#include <gtest/gtest.h>

#include <variant>

namespace sessionopen {

inline files::kas::Estimate readEstimate(const QString &path) {
    bool ended = true;
    auto parsed = files::kas::parse(txt::readLines(path, &ended), ended);
    if (const auto *err = std::get_if<files::ParseError>(&parsed)) {
        ADD_FAILURE() << err->message.toStdString();
        return {};
    }
    return std::move(std::get<files::kas::Estimate>(parsed));
}

// The header and settings the reference values give.
inline void referenceValues(est::Header &h, est::Settings &s) {
    namespace kxt = files::kxt;
    const QString path = QStringLiteral(SEKISAN_TEST_FIXTURES "/../../data/") + kxt::ReferenceFile;
    auto parsed = kxt::parse(txt::readLines(path), kxt::ReferenceLines);
    if (const auto *err = std::get_if<files::ParseError>(&parsed)) {
        ADD_FAILURE() << err->message.toStdString();
        return;
    }
    const kxt::Settings &ref = std::get<kxt::Settings>(parsed);
    for (const files::Action &a : ref.actions) {
        if (a.kind == files::Action::Header) est::write(h, est::headerWrite(ref.header, a.header));
        else if (const std::optional<est::SettingWrite> w = files::settingWrite(a)) est::write(s, *w);
    }
    s.zatuzaihi = ref.rates.zatuzaihi;
    s.genbazatupiritu = ref.rates.genbazatupiritu;
    s.syokeihiritu = ref.rates.syokeihiritu;
    s.roumutanka = ref.rates.roumutanka;
}

// The estimate of `path` loaded into `s`, which builds its sheet with the
// sheet build; priced and built once when `build`.
inline void open(est::Session &s, const QString &path, bool build = true) {
    files::kas::Estimate file = readEstimate(path);
    est::Header h;
    est::Settings st;
    referenceValues(h, st);
    s.setSheetBuild(sheet::sessionBuild(QStringList(sheet::ColumnCount)));
    s.load(files::kas::openedDocument(file, std::move(h), std::move(st)));
    if (!build) return;
    s.reprice();
    const est::SheetBuilt built = s.buildSheet();
    EXPECT_FALSE(built.sheet.failed) << built.message.toStdString();
}

} // namespace sessionopen
