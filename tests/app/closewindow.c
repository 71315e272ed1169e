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

static int has_title(Display *display, Window window, const char *title)
{
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    int found = 0;
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        found = strcmp((const char *)data, title) == 0;
        XFree(data);
    }
    return found;
}

static Window find_window(Display *display, Window root, const char *title)
{
    Window parent, *children = NULL;
    unsigned int count = 0;
    Window result = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !result; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && has_title(display, children[i], title))
            result = children[i];
        else
            result = find_window(display, children[i], title);
    }
    if (children)
        XFree(children);
    return result;
}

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
