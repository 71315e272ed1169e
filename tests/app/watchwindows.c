/* Watches the program's windows from outside, as the X server and a window manager see them.
 *
 *   watchwindows waitwm SECONDS
 *       Waits until a window manager has announced itself on the root window.
 *   watchwindows watch READYFILE SECONDS MAIN [NOTICE]
 *       Follows every top-level window from before the program starts (READYFILE is created
 *       once the watch is in place, so that the program may be started). When the window
 *       titled MAIN has been shown for SECONDS, checks that its outer geometry never changed
 *       after it first appeared and never reached beyond the work area. With NOTICE, also
 *       checks that the window so titled stays above MAIN while MAIN is clicked in its menu
 *       bar, its tool bar and its test area.
 *
 * Exit status 0 when every check holds, 1 when one fails, 2 on a usage or X error. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "xwindows.h"

enum
{
    MaxWindows = 256,
    MaxPlaces = 64
};

typedef struct
{
    int x, y, width, height; /* outer: border included */
} Place;

/* A child of the root window: with a window manager the frame, without one the window itself. */
typedef struct
{
    Window id;
    Place now;
    int mapped;
    int placeCount; /* places taken while mapped, the first being where it appeared */
    Place places[MaxPlaces];
} TopLevel;

static TopLevel tops[MaxWindows];
static int topCount;

static double seconds_now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static TopLevel *find_top(Window id)
{
    if (id == None)
        return NULL;
    for (int i = 0; i < topCount; ++i)
        if (tops[i].id == id)
            return &tops[i];
    return NULL;
}

static TopLevel *add_top(Window id, int x, int y, int width, int height, int border)
{
    TopLevel *top = find_top(id);
    if (!top) {
        if (topCount == MaxWindows)
            return NULL;
        top = &tops[topCount++];
        memset(top, 0, sizeof *top);
        top->id = id;
    }
    top->now = (Place){x, y, width + 2 * border, height + 2 * border};
    return top;
}

static void note_place(TopLevel *top)
{
    if (top->mapped && top->placeCount < MaxPlaces)
        top->places[top->placeCount++] = top->now;
}

static void handle(XEvent *event, Window root)
{
    switch (event->type) {
    case CreateNotify:
        if (event->xcreatewindow.parent == root)
            add_top(event->xcreatewindow.window, event->xcreatewindow.x, event->xcreatewindow.y,
                    event->xcreatewindow.width, event->xcreatewindow.height,
                    event->xcreatewindow.border_width);
        break;
    case ReparentNotify: {
        TopLevel *top = find_top(event->xreparent.window);
        if (event->xreparent.parent != root) {
            if (top)
                top->id = None; /* framed: its frame is the top level now */
        } else {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(event->xany.display, event->xreparent.window, &attributes))
                add_top(event->xreparent.window, attributes.x, attributes.y, attributes.width,
                        attributes.height, attributes.border_width);
        }
        break;
    }
    case ConfigureNotify: {
        TopLevel *top = find_top(event->xconfigure.window);
        if (top) {
            top->now = (Place){event->xconfigure.x, event->xconfigure.y,
                               event->xconfigure.width + 2 * event->xconfigure.border_width,
                               event->xconfigure.height + 2 * event->xconfigure.border_width};
            note_place(top);
        }
        break;
    }
    case MapNotify: {
        TopLevel *top = find_top(event->xmap.window);
        if (top && !top->mapped) {
            top->mapped = 1;
            note_place(top);
        }
        break;
    }
    case UnmapNotify: {
        TopLevel *top = find_top(event->xunmap.window);
        if (top)
            top->mapped = 0;
        break;
    }
    case DestroyNotify: {
        TopLevel *top = find_top(event->xdestroywindow.window);
        if (top)
            top->id = None;
        break;
    }
    }
}

static void pump(Display *display, Window root, double seconds)
{
    const double deadline = seconds_now() + seconds;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            handle(&event, root);
        }
        const double left = deadline - seconds_now();
        if (left <= 0)
            return;
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)(left * 1000) + 1);
    }
}

/* The child of the root that holds the window. */
static Window top_of(Display *display, Window window)
{
    for (;;) {
        Window root, parent, *children = NULL;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
}

/* Position of a top-level window from the bottom of the root's stacking order; -1 if absent. */
static int stacking_index(Display *display, Window root, Window top)
{
    Window rootReturn, parent, *children = NULL;
    unsigned int count = 0;
    int index = -1;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return -1;
    for (unsigned int i = 0; i < count; ++i)
        if (children[i] == top)
            index = (int)i;
    if (children)
        XFree(children);
    return index;
}

static Place work_area(Display *display, Window root)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    Place area = {0, 0, attributes.width, attributes.height};
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32 && count >= 4) {
            const long *values = (const long *)data;
            area = (Place){(int)values[0], (int)values[1], (int)values[2], (int)values[3]};
        }
        XFree(data);
    }
    return area;
}

static Window wm_check_window(Display *display, Window window)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    Window result = None;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                           0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (format == 32 && count == 1)
            result = *(const Window *)data;
        XFree(data);
    }
    return result;
}

static int ignore_errors(Display *display, XErrorEvent *error)
{
    (void)display;
    (void)error;
    return 0;
}

static int wait_for_wm(Display *display, double seconds)
{
    const double deadline = seconds_now() + seconds;
    const Window root = DefaultRootWindow(display);
    for (;;) {
        const Window check = wm_check_window(display, root);
        /* A window left behind by a window manager that has gone does not count. */
        if (check != None && wm_check_window(display, check) == check)
            return 0;
        if (seconds_now() > deadline) {
            fprintf(stderr, "no window manager came up\n");
            return 1;
        }
        usleep(50000);
    }
}

static void print_place(const char *what, Place place)
{
    printf("%s %dx%d+%d+%d\n", what, place.width, place.height, place.x, place.y);
}

static int inside(Place inner, Place outer)
{
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

static int same_place(Place a, Place b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

/* The main window appeared where it stays, and all of it within the work area. */
static int check_geometry(const TopLevel *top, Place area)
{
    int ok = top->placeCount > 0;
    print_place("work area", area);
    for (int i = 0; i < top->placeCount; ++i) {
        print_place(i == 0 ? "main window appeared at" : "then moved to", top->places[i]);
        if (!inside(top->places[i], area)) {
            printf("  beyond the work area\n");
            ok = 0;
        }
        if (!same_place(top->places[i], top->places[0])) {
            printf("  a jump after the window appeared\n");
            ok = 0;
        }
    }
    return ok;
}

static void click(Display *display, int x, int y)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

static Place place_of(Display *display, Window root, Window window)
{
    XWindowAttributes attributes;
    Window child;
    Place place = {0, 0, 0, 0};
    if (XGetWindowAttributes(display, window, &attributes))
        XTranslateCoordinates(display, window, root, 0, 0, &place.x, &place.y, &child);
    place.width = attributes.width;
    place.height = attributes.height;
    return place;
}

static int notice_above(Display *display, Window root, Window noticeTop, Window mainTop)
{
    return stacking_index(display, root, noticeTop) > stacking_index(display, root, mainTop);
}

/* Clicks the main window where the notice does not cover it; the notice must stay above. */
static int check_notice(Display *display, Window root, Window main, const char *noticeTitle)
{
    const Window notice = find_window(display, root, noticeTitle);
    if (!notice) {
        printf("no window titled %s\n", noticeTitle);
        return 0;
    }
    const Window mainTop = top_of(display, main);
    const Window noticeTop = top_of(display, notice);
    const Place inner = place_of(display, root, main);
    const Place noticePlace = place_of(display, root, noticeTop);
    const struct
    {
        const char *where;
        int x, y;
    } spots[] = {
        {"menu bar", inner.x + inner.width - 40, inner.y + 8},
        {"tool bar", inner.x + inner.width - 40, inner.y + 40},
        {"test area", inner.x + 40, inner.y + inner.height - 60},
    };

    int ok = notice_above(display, root, noticeTop, mainTop);
    printf("notice above main window at start: %s\n", ok ? "yes" : "no");
    for (size_t i = 0; i < sizeof spots / sizeof spots[0]; ++i) {
        const Place spot = {spots[i].x, spots[i].y, 1, 1};
        if (inside(spot, noticePlace)) {
            printf("the %s at (%d, %d) lies under the notice\n", spots[i].where, spot.x, spot.y);
            ok = 0;
            continue;
        }
        click(display, spot.x, spot.y);
        pump(display, root, 0.5);
        const int above = notice_above(display, root, noticeTop, mainTop);
        printf("after a click on the %s at (%d, %d), notice above main window: %s\n",
               spots[i].where, spot.x, spot.y, above ? "yes" : "no");
        ok = ok && above;
    }
    return ok;
}

static int watch(Display *display, const char *readyFile, double seconds, const char *mainTitle,
                 const char *noticeTitle)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    FILE *ready = fopen(readyFile, "w");
    if (!ready) {
        perror(readyFile);
        return 2;
    }
    fclose(ready);

    Window main = 0;
    const double deadline = seconds_now() + 30;
    while (!(main = find_window(display, root, mainTitle))) {
        if (seconds_now() > deadline) {
            printf("no window titled %s\n", mainTitle);
            return 1;
        }
        pump(display, root, 0.05);
    }
    printf("found window 0x%lx titled %s\n", (unsigned long)main, mainTitle);
    pump(display, root, seconds);

    const TopLevel *top = find_top(top_of(display, main));
    int ok = top && check_geometry(top, work_area(display, root));
    if (noticeTitle)
        ok = check_notice(display, root, main, noticeTitle) && ok;
    fflush(stdout);
    return ok ? 0 : 1;
}

int main(int argc, char **argv)
{
    const int waitwm = argc == 3 && strcmp(argv[1], "waitwm") == 0;
    const int watching = (argc == 5 || argc == 6) && strcmp(argv[1], "watch") == 0;
    if (!waitwm && !watching) {
        fprintf(stderr,
                "usage: %s waitwm SECONDS\n"
                "       %s watch READYFILE SECONDS MAIN [NOTICE]\n",
                argv[0], argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    /* Windows come and go while they are looked at. */
    XSetErrorHandler(ignore_errors);
    const int status =
        waitwm ? wait_for_wm(display, atof(argv[2]))
               : watch(display, argv[2], atof(argv[3]), argv[4], argc == 6 ? argv[5] : NULL);
    XCloseDisplay(display);
    return status;
}
