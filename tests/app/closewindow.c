/* Waits for a top-level X window with the given title, then asks it to close the way a
 * window manager does (WM_DELETE_WINDOW). Exit status 0 when the request was sent. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "xwindows.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s TITLE SECONDS\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    const time_t deadline = time(NULL) + atoi(argv[2]);
    Window window = 0;
    while (!(window = find_window(display, DefaultRootWindow(display), argv[1]))) {
        if (time(NULL) > deadline) {
            fprintf(stderr, "no window titled %s\n", argv[1]);
            return 1;
        }
        usleep(100000);
    }
    printf("found window 0x%lx titled %s\n", (unsigned long)window, argv[1]);

    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
