#pragma once
// Probes on the steps that follow a change in the main window (TForm1::Step),
// for the rest of a test: count a step, watch the window while it runs, or
// hold it off.
//
//   kit::onStep(f, TForm1::Step::Sheet, [&](const kit::Run &run) { ++builds; run(); });
//   kit::holdStep(f, TForm1::Step::Recalc);

#include "app/forms.h"

#include <functional>

namespace kit {

using Run = std::function<void()>;

// Puts `around` in the way of every run of `step`: it is given the run (through
// any probe set before) and runs it or not. The other steps run as they were.
inline void onStep(TForm1 &f, TForm1::Step step, std::function<void(const Run &run)> around) {
    f.stepProbe = [before = f.stepProbe, step, around = std::move(around)](TForm1::Step s, const Run &run) {
        if (s == step && before) around([&] { before(s, run); });
        else if (s == step) around(run);
        else if (before) before(s, run);
        else run();
    };
}

// `step` no longer runs.
inline void holdStep(TForm1 &f, TForm1::Step step) {
    onStep(f, step, [](const Run &) {});
}

} // namespace kit
