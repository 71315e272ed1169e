/*
 * Walks the X window tree depth first, asking the server for each window's children, state and
 * title, and stops at the first match.
 */
#include "xwindows.h"

#include <X11/Xatom.h>
#include <string.h>

int has_title(Display *display, Window window, const char *title)
{
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    int found = 0;
    /* The length counts 32-bit units, so at most 1024 bytes are read. Xlib adds a zero byte after
       them, which strcmp relies on; without the property, data stays null and the result 0. */
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        found = strcmp((const char *)data, title) == 0;
        XFree(data);
    }
    return found;
}

Window find_window(Display *display, Window under, const char *title)
{
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    Window result = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !result; ++i) {
        XWindowAttributes attributes;
        /* A child failing any of these conditions is still searched below: a window manager's
           frame, for example, may hold the window sought. */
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
