#pragma once
// All eight windows.
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "app/TForm6.h"
#include "app/TForm7.h"
#include "app/Tdentakukun.h"
