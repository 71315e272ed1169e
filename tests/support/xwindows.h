/* Finding the program's windows from outside, as an X client. */
#pragma once

#include <X11/Xlib.h>

/* The window's _NET_WM_NAME is title (UTF-8). */
int has_title(Display *display, Window window, const char *title);

/* The viewable window with the title, searched below under; the program's hidden client
 * leader bears the main window's title too, and is never viewable. 0 when there is none. */
Window find_window(Display *display, Window under, const char *title);
