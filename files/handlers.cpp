// The estimate and settings file commands of the main window.
#include "app/forms.h"

void TForm1::Button1Click() {}
void TForm1::Button2Click() {}
void TForm1::Button78Click() {}
void TForm1::Button80Click() {}
void TForm1::Button74Click() {}
void TForm1::Button135Click() {}
void TForm1::Button136Click() {}
