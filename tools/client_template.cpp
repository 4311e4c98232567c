// Writes the client cost workbook that a fresh installation ships
// ("見積原価集計表" in data/): the form the client workbook writer fills,
// built from the workbook model. A client replaces it with their own.

#include "costsummary/costsheet.h"
#include "platform/xlsxfile.h"

#include <QString>
#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_client_template <file>\n");
        return 2;
    }
    try {
        xls::writeXlsx(cost::clientTemplate(), QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
