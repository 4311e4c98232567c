#include "app/program.h"
#include "app/forms.h"

namespace program {

namespace {

// The windows after the main one, in the order they are made when more than
// one is due at once.
void makeDueWindows() {
    Form2.get();
    Form3.get();
    Form4.get();
    Form5.get();
    dentakukun.get();
    Form6.get();
    Form7.get();
}

} // namespace

// The windows after the main one start hidden: each is made on its first use
// (see app/window_ref.h), and all that are still due when the list of every
// window is read.
void createWindows(const QStringList &args) {
    Form1 = new TForm1;
    ui::setMainForm(Form1);
    Form1->args = args;
    Form2.setDue();
    Form3.setDue();
    Form4.setDue();
    Form5.setDue();
    dentakukun.setDue();
    Form6.setDue();
    Form7.setDue();
    ui::setMakeDueForms(makeDueWindows);
    ui::dispatch([] { Form1->FormCreate(); });
}

void destroyWindows() {
    ui::setMakeDueForms(nullptr);
    Form7.destroy();
    Form6.destroy();
    dentakukun.destroy();
    Form5.destroy();
    Form4.destroy();
    Form3.destroy();
    Form2.destroy();
    ui::setMainForm(nullptr);
    delete Form1;
    Form1 = nullptr;
}

} // namespace program
