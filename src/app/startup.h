#pragma once

class TFormMain;

/// Shows the start-up notice over the main window, not modally.
void showStartupNotice(TFormMain &FormMain);
