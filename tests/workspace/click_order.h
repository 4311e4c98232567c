#pragma once
// Records the order in which buttons of the main window run, each still
// doing its own work: for the tests of what follows a change.

#include "app/forms.h"

#include <string>
#include <vector>

namespace recorder {

struct ClickOrder {
    std::vector<std::string> order;
    void record(ui::Button *b, const char *name) {
        auto real = b->onClick;
        b->onClick = [this, real, name] {
            order.push_back(name);
            if (real) real();
        };
    }
    // The views and the recalculation: "whole" (Button12), "item"
    // (Button11), "sheet" (Button16), "recalc" (Button75).
    void views(TForm1 &f) {
        record(f.Button12, "whole");
        record(f.Button11, "item");
        record(f.Button16, "sheet");
        record(f.Button75, "recalc");
    }
};

} // namespace recorder
