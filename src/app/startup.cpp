#include "startup.h"

#include "AboutU.h"
#include "Unit1.h"
#include "UnitGuide.h"
#include "results/ReportU.h"

void createWindows(TFormMain &FormMain)
{
    FormMain.FormGuide = new TFormGuide(FormMain);
    FormMain.FormGuide->showNotice();
    FormMain.FormReport = new TFormReport(FormMain);
    FormMain.FormAbout = new TFormAbout(&FormMain);
}
