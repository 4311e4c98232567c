#include "app/program.h"
#include "app/forms.h"

namespace program {

void createWindows(const QStringList &args) {
    Form1 = new TForm1;
    ui::setMainForm(Form1);
    Form1->args = args;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
    dentakukun = new Tdentakukun;
    Form6 = new TForm6;
    Form7 = new TForm7;
    ui::dispatch([] { Form1->FormCreate(); });
}

void destroyWindows() {
    delete Form7;
    Form7 = nullptr;
    delete Form6;
    Form6 = nullptr;
    delete dentakukun;
    dentakukun = nullptr;
    delete Form5;
    Form5 = nullptr;
    delete Form4;
    Form4 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    ui::setMainForm(nullptr);
    delete Form1;
    Form1 = nullptr;
}

} // namespace program
