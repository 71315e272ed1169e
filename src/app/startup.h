#pragma once

class TFormMain;

/// Creates the notice window (which shows itself at once), the report window and the about
/// box, in this order, after the main window; they belong to the main window.
void createWindows(TFormMain &FormMain);
