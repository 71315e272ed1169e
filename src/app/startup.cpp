#include "startup.h"

#include "Unit1.h"
#include "UnitGuide.h"

void showStartupNotice(TFormMain &FormMain)
{
    FormMain.FormGuide->showNotice();
}
