/* A hand and an eye on the X server, for scripts that use the real program from outside.
 *
 *   xdrive wait TITLE SECONDS        waits for a viewable window so titled; prints its
 *                                    inside as "X Y WIDTH HEIGHT" in screen pixels
 *   xdrive gone TITLE SECONDS        waits until no viewable window bears the title
 *   xdrive count TITLE               prints how many viewable windows bear the title
 *   xdrive titles                    prints the title of every viewable window
 *   xdrive focus TITLE               raises the window and gives it the keyboard
 *   xdrive click X Y                 clicks the first button at a screen point
 *   xdrive key KEY...                presses keys such as Return, Home, alt+f, ctrl+a, Next
 *   xdrive type TEXT                 types printable ASCII text, shifted where the keyboard
 *                                    needs it, as into a file name field
 *   xdrive shot TITLE FILE           writes what the screen shows of the window's inside to
 *                                    FILE as a binary PPM (P6)
 *   xdrive root FILE                 writes the whole screen to FILE as a binary PPM
 *   xdrive close TITLE               asks the window to close as a window manager does
 *
 * Titles are the windows' _NET_WM_NAME in UTF-8, compared whole.
 * Exit status 0 on success, 1 when a window is not found or stays, 2 on a usage or X error. */
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display *display;
static Window root;

static double seconds_now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static int ignore_errors(Display *d, XErrorEvent *error)
{
    (void)d;
    (void)error;
    return 0;
}

/* The window's title, or NULL; to be freed with XFree. */
static char *title_of(Window window)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &count, &after, &data) == Success &&
        data)
        return (char *)data;
    return NULL;
}

static int viewable(Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

typedef void (*Visit)(Window window, const char *title, void *context);

/* Every viewable window that bears a title, below the given one. */
static void visit(Window under, Visit action, void *context)
{
    Window rootReturn, parent, *children = NULL;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &rootReturn, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        if (!viewable(children[i]))
            continue;
        char *title = title_of(children[i]);
        if (title) {
            action(children[i], title, context);
            XFree(title);
        }
        visit(children[i], action, context);
    }
    if (children)
        XFree(children);
}

typedef struct
{
    const char *title;
    Window found;
    int count;
} Search;

static void match(Window window, const char *title, void *context)
{
    Search *search = context;
    if (strcmp(title, search->title) == 0) {
        /* The last one in stacking order: the uppermost when several bear the title. */
        search->found = window;
        ++search->count;
    }
}

static Search search_for(const char *title)
{
    Search search = {title, 0, 0};
    visit(root, match, &search);
    return search;
}

static void print_title(Window window, const char *title, void *context)
{
    (void)context;
    printf("0x%lx %s\n", (unsigned long)window, title);
}

typedef struct
{
    int x, y, width, height;
} Box;

static Box inside_of(Window window)
{
    XWindowAttributes attributes;
    Window child;
    Box box = {0, 0, 0, 0};
    if (XGetWindowAttributes(display, window, &attributes)) {
        XTranslateCoordinates(display, window, root, 0, 0, &box.x, &box.y, &child);
        box.width = attributes.width;
        box.height = attributes.height;
    }
    return box;
}

static Window wait_for(const char *title, double seconds)
{
    const double deadline = seconds_now() + seconds;
    for (;;) {
        const Search search = search_for(title);
        if (search.found)
            return search.found;
        if (seconds_now() > deadline) {
            fprintf(stderr, "xdrive: no window titled %s\n", title);
            return 0;
        }
        usleep(100000);
    }
}

static int wait_gone(const char *title, double seconds)
{
    const double deadline = seconds_now() + seconds;
    while (search_for(title).found) {
        if (seconds_now() > deadline) {
            fprintf(stderr, "xdrive: the window titled %s stays\n", title);
            return 1;
        }
        usleep(100000);
    }
    return 0;
}

static void send_to_root(Window window, const char *message, long l0, long l1)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

static int focus(const char *title)
{
    const Window window = wait_for(title, 10);
    if (!window)
        return 1;
    /* As a pager asks a window manager; without one, directly. */
    send_to_root(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
    XRaiseWindow(display, window);
    XSync(display, False);
    usleep(200000);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    usleep(200000);
    return 0;
}

static void click(int x, int y)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
    usleep(50000);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

/* "alt+f", "ctrl+shift+End", "Return": modifiers held while the last key is pressed. */
static int press(const char *combination)
{
    char buffer[128];
    snprintf(buffer, sizeof buffer, "%s", combination);
    KeyCode held[4];
    int heldCount = 0;
    char *part = buffer;
    for (char *plus; (plus = strchr(part, '+')) && plus[1]; part = plus + 1) {
        *plus = '\0';
        KeySym modifier = NoSymbol;
        if (strcmp(part, "alt") == 0)
            modifier = XK_Alt_L;
        else if (strcmp(part, "ctrl") == 0)
            modifier = XK_Control_L;
        else if (strcmp(part, "shift") == 0)
            modifier = XK_Shift_L;
        if (modifier == NoSymbol || heldCount == 4) {
            fprintf(stderr, "xdrive: unknown modifier %s\n", part);
            return 2;
        }
        held[heldCount++] = XKeysymToKeycode(display, modifier);
    }
    const KeySym symbol = XStringToKeysym(part);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (!code) {
        fprintf(stderr, "xdrive: unknown key %s\n", part);
        return 2;
    }
    for (int i = 0; i < heldCount; ++i)
        XTestFakeKeyEvent(display, held[i], True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (int i = heldCount - 1; i >= 0; --i)
        XTestFakeKeyEvent(display, held[i], False, CurrentTime);
    XSync(display, False);
    usleep(150000);
    return 0;
}

/* Printable ASCII: each character's keysym is its own code. */
static int type_text(const char *text)
{
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const char *c = text; *c; ++c) {
        const KeySym symbol = (unsigned char)*c;
        const KeyCode code = *c >= 0x20 && *c < 0x7f ? XKeysymToKeycode(display, symbol) : 0;
        if (!code) {
            fprintf(stderr, "xdrive: cannot type the character 0x%02x\n", (unsigned char)*c);
            return 2;
        }
        const int shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
        XSync(display, False);
        usleep(20000);
    }
    return 0;
}

static int write_ppm(const char *path, Box box)
{
    XImage *image =
        XGetImage(display, root, box.x, box.y, box.width, box.height, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "xdrive: cannot read the screen at %dx%d+%d+%d\n", box.width, box.height,
                box.x, box.y);
        return 2;
    }
    FILE *file = fopen(path, "wb");
    if (!file) {
        perror(path);
        XDestroyImage(image);
        return 2;
    }
    fprintf(file, "P6\n%d %d\n255\n", box.width, box.height);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8),
                                          (unsigned char)p};
            fwrite(rgb, 1, 3, file);
        }
    XDestroyImage(image);
    return fclose(file) == 0 ? 0 : 2;
}

/* The window clipped to the screen. */
static Box on_screen(Box box)
{
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);
    if (box.x < 0) {
        box.width += box.x;
        box.x = 0;
    }
    if (box.y < 0) {
        box.height += box.y;
        box.y = 0;
    }
    if (box.x + box.width > screen.width)
        box.width = screen.width - box.x;
    if (box.y + box.height > screen.height)
        box.height = screen.height - box.y;
    return box;
}

static int usage(void)
{
    fprintf(stderr,
            "usage: xdrive wait|gone TITLE SECONDS | count TITLE | titles | focus TITLE |"
            " click X Y | key KEY... | type TEXT | shot TITLE FILE | root FILE | close TITLE\n");
    return 2;
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xdrive: no X display\n");
        return 2;
    }
    /* Windows come and go while they are looked at. */
    XSetErrorHandler(ignore_errors);
    root = DefaultRootWindow(display);
    const char *command = argv[1];
    int status = 0;
    if (strcmp(command, "wait") == 0 && argc == 4) {
        const Window window = wait_for(argv[2], atof(argv[3]));
        if (window) {
            const Box box = inside_of(window);
            printf("%d %d %d %d\n", box.x, box.y, box.width, box.height);
        }
        status = window ? 0 : 1;
    } else if (strcmp(command, "gone") == 0 && argc == 4) {
        status = wait_gone(argv[2], atof(argv[3]));
    } else if (strcmp(command, "count") == 0 && argc == 3) {
        printf("%d\n", search_for(argv[2]).count);
    } else if (strcmp(command, "titles") == 0 && argc == 2) {
        visit(root, print_title, NULL);
    } else if (strcmp(command, "focus") == 0 && argc == 3) {
        status = focus(argv[2]);
    } else if (strcmp(command, "click") == 0 && argc == 4) {
        click(atoi(argv[2]), atoi(argv[3]));
    } else if (strcmp(command, "key") == 0 && argc >= 3) {
        for (int i = 2; i < argc && status == 0; ++i)
            status = press(argv[i]);
    } else if (strcmp(command, "type") == 0 && argc == 3) {
        status = type_text(argv[2]);
    } else if (strcmp(command, "shot") == 0 && argc == 4) {
        const Window window = wait_for(argv[2], 10);
        status = window ? write_ppm(argv[3], on_screen(inside_of(window))) : 1;
    } else if (strcmp(command, "root") == 0 && argc == 3) {
        XWindowAttributes screen;
        XGetWindowAttributes(display, root, &screen);
        status = write_ppm(argv[2], (Box){0, 0, screen.width, screen.height});
    } else if (strcmp(command, "close") == 0 && argc == 3) {
        const Window window = wait_for(argv[2], 10);
        if (window) {
            XEvent event;
            memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, window, False, NoEventMask, &event);
            XSync(display, False);
        }
        status = window ? 0 : 1;
    } else {
        status = usage();
    }
    fflush(stdout);
    XCloseDisplay(display);
    return status;
}
