#pragma once
// The in-process program with the estimates it opens: generated once each
// (tests/kit/model/), of the given lines under 300 work items, and opened
// through the open command as the user would.
#include "app/forms.h"
#include "bench/program.h"
#include "kit/document.h"
#include "kit/model/estimate_gen.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <map>

namespace bench {

// The program and the estimates it opens: generated once each, of the given
// lines under 300 work items.
struct Program {
    Unattended &services = startProgram();
    QTemporaryDir dir;
    std::map<int, QString> files;

    QString estimate(int lines) {
        QString &p = files[lines];
        if (p.isEmpty()) {
            p = dir.path() + QStringLiteral("/e%1.kas").arg(lines);
            gen::writeEstimate(p, {.lines = lines,
                                   .items = 300,
                                   .headerFile = QStringLiteral(SEKISAN_TEST_FIXTURES "/files/windows.kas")});
        }
        return p;
    }
    // Opens the estimate through the open command "開く", as the user would.
    void open(int lines) {
        services.setPath(estimate(lines));
        kit::setUnsaved(*Form1, false);
        ui::dispatch([] { Form1->Button1Click(); });
        QCoreApplication::processEvents();
    }
};

inline Program &program() {
    static Program p;
    return p;
}

} // namespace bench
