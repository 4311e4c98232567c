#pragma once
// Estimate lines for the pricing tests: cells by column, a plain device line
// and a cable line that cases override.

#include "kit/model/lines.h"
#include "model/line.h"

#include <QStringList>
#include <map>

namespace pricingcells {

using Cells = std::map<int, QString>;

inline QStringList makeLine(const Cells &in) { return kit::LineBuilder(in); }

// A "通常品" device line with rates 100 and no extras; cases override cells.
inline Cells base(Cells over) {
    using namespace line;
    Cells c = {
        {C, "101"},          {O, "01"},           {Name, "器具"},       {Qty, "1"},          {Unit, "個"},
        {Price, "0"},        {Kind, kNormal},     {LabourFactor, "0"},  {SupplyRate, "100"}, {AccessoryRate, "0"},
        {MountingRate, "0"}, {PaintingUnit, "0"}, {CeilingFactor, "0"}, {CompRate, "100"},   {SubmRate, "100"}};
    for (const auto &[k, v] : over) c[k] = v;
    return c;
}

// The worked example: 3 devices at 1234, labour factor 0.5, accessories 5 %,
// compression and submission rates 80.
inline Cells workedExample() {
    using namespace line;
    return base(
        {{Qty, "3"}, {Price, "1234"}, {LabourFactor, "0.5"}, {AccessoryRate, "5"}, {CompRate, "80"}, {SubmRate, "80"}});
}

// A copper-priced cable line (code 146): 10 at 200, rates 90 and 80.
inline Cells copperLine() {
    using namespace line;
    return base({{C, "146"}, {Qty, "10"}, {Price, "200"}, {CompRate, "90"}, {SubmRate, "80"}});
}

// A VVF cable line at the given unit price.
inline Cells cable(const QString &price, Cells over = {}) {
    using namespace line;
    Cells c = base({{C, "141"},
                    {O, "01"},
                    {D, "02"},
                    {E, "01"},
                    {Serial, "0000"},
                    {Name, "VVF"},
                    {Spec1, "2.0-3C"},
                    {Unit, "m"},
                    {Price, price},
                    {LabourFactor, "0.03"}});
    for (const auto &[k, v] : over) c[k] = v;
    return c;
}

} // namespace pricingcells
