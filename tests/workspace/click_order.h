#pragma once
// Records the order in which buttons of the main window run, each still
// doing its own work: for the tests of what follows a change.

#include "app/forms.h"
#include "kit/steps.h"

#include <string>
#include <vector>

namespace recorder {

struct ClickOrder {
    std::vector<std::string> order;
    void record(TForm1 &f, TForm1::Step step, const char *name) {
        kit::onStep(f, step, [this, name](const kit::Run &run) {
            order.push_back(name);
            run();
        });
    }
    // The views and the recalculation: "whole" (Button12), "item"
    // (Button11), "sheet" (Button16), "recalc" (Button75).
    void views(TForm1 &f) {
        record(f, TForm1::Step::WholeView, "whole");
        record(f, TForm1::Step::ItemView, "item");
        record(f, TForm1::Step::Sheet, "sheet");
        record(f, TForm1::Step::Recalc, "recalc");
    }
};

} // namespace recorder
