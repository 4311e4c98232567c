#pragma once
// The program: the eight windows, created once in their order and kept until
// exit.

#include <QStringList>

namespace program {

// Creates TForm1 and makes TForm2, TForm3, TForm4, TForm5, Tdentakukun,
// TForm6, TForm7 due (each its global instance, made on its first use; see
// app/window_ref.h), then runs the main window's creation step. Every window
// can be reached before the creation step chooses the first view.
void createWindows(const QStringList &args);
// Deletes the windows (tests; the program ends with the process).
void destroyWindows();

} // namespace program
