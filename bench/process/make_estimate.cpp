// Writes a generated estimate: make_estimate FILE LINES [ITEMS].
#include "kit/model/estimate_gen.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_estimate FILE LINES [ITEMS]\n");
        return 2;
    }
    gen::writeEstimate(QString::fromLocal8Bit(argv[1]),
                       {.lines = std::atoi(argv[2]),
                        .items = argc > 3 ? std::atoi(argv[3]) : 300,
                        .headerFile = QStringLiteral(SEKISAN_TEST_FIXTURES "/files/windows.kas")});
    return 0;
}
