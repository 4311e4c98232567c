#pragma once
// A generated estimate file of any size, for the open-equality test and the
// benchmarks: a work-item tree of four levels and lines of every kind and
// category (devices, conduit and cable, copper-priced cable, labour,
// earthwork, lump sums, annotation lines), the same material priced alike
// wherever it recurs, so that the sheet build completes. Deterministic: the
// same arguments give the same bytes.

#include <QString>
#include <QStringList>

namespace gen {

struct EstimateShape {
    int lines = 1000;
    int items = 30;     // work items (at most 300); about a third are parents
    QString headerFile; // a saved estimate whose six header lines are taken
};

// The lines of the file (46 comma-text cells each), ready for txt::writeLines.
QStringList estimateFile(const EstimateShape &shape);
// Writes it to `path` (CP932, CR LF).
void writeEstimate(const QString &path, const EstimateShape &shape);

} // namespace gen
