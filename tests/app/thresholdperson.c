/* A person of known sensitivity who takes a 24-2 threshold test of the real program from
 * outside, through the X server: it sees only the screen and answers only with keys.
 *
 *   thresholdperson SECONDS TRUTHFILE EXPORTFILE
 *       Finds the window titled "Pomerand", chooses 閾値検査 24-2 from the test menu (Alt+T,
 *       2), starts (Alt+B) and answers the two guidance steps with Enter. Then watches the
 *       test area (the largest block of grey level 59): a spot is a patch of equal grey
 *       lighter than 59. From its place it works out the location in degrees, from its grey
 *       level the strength in dB, and presses the space bar about 400 ms after the onset when
 *       the strength reaches the person's sensitivity there. When no spot has come for eight
 *       seconds the test is over: it saves the result (Alt+F, S in the report window, the path
 *       typed into the file dialog: small letters, digits, '/', '.' and '-' only) to
 *       EXPORTFILE, and writes "x y sensitivity" per location to TRUTHFILE.
 *
 * The person's sensitivity: 31 dB at the centre falling 0.12 dB a degree, an upper nasal
 * defect 14 dB deep, and nothing at the blind spot. A right eye is tested.
 *
 * Exit status 0 when a test was taken and saved, 1 when something was not found, 2 on a
 * usage or X error. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const double Pi = 3.14159265358979323846;

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void sleepMs(int ms)
{
    usleep((useconds_t)ms * 1000);
}

/* The person's true sensitivity at (x, y) degrees, right eye (positive x temporal). */
static double sensitivity(double x, double y)
{
    if (fabs(x - 15) < 1 && fabs(fabs(y) - 3) < 1)
        return -5;
    double t = 31 - 0.12 * hypot(x, y);
    if (x < 0 && y > 0 && hypot(x, y) > 8)
        t -= 14;
    return t;
}

/* Strength of a spot of grey level g on grey 59 in dB, the program's documented scale. */
static double spotDb(int g)
{
    const double inc = 250 * (pow(g / 255.0, 2.2) - pow(59 / 255.0, 2.2));
    return inc <= 0 ? 99 : 10 * log10(3183 / inc);
}

static Display *display;

static void key(KeySym symbol, int withAlt)
{
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (withAlt)
        XTestFakeKeyEvent(display, alt, True, 0);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    if (withAlt)
        XTestFakeKeyEvent(display, alt, False, 0);
    XFlush(display);
    sleepMs(300);
}

static Window findTitled(Window top, const char *title)
{
    char *name = NULL;
    if (XFetchName(display, top, &name) && name) {
        const int same = strcmp(name, title) == 0;
        XFree(name);
        if (same)
            return top;
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, top, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = findTitled(children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

typedef struct
{
    int x, y, width, height;
} Box;

/* The bounding box of the grey-59 pixels of the screen, sampled every fourth pixel. */
static int findTestArea(Box *area)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage *image =
        XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int left = attributes.width, top = attributes.height, right = -1, bottom = -1;
    for (int y = 0; y < attributes.height; y += 4)
        for (int x = 0; x < attributes.width; x += 4) {
            const unsigned long p = XGetPixel(image, x, y);
            if (p == 0x3b3b3b) {
                if (x < left)
                    left = x;
                if (x > right)
                    right = x;
                if (y < top)
                    top = y;
                if (y > bottom)
                    bottom = y;
            }
        }
    XDestroyImage(image);
    if (right - left < 200 || bottom - top < 150)
        return 0;
    /* Out to the exact edges. */
    area->x = left > 3 ? left - 3 : 0;
    area->y = top > 3 ? top - 3 : 0;
    area->width = right + 4 - area->x;
    area->height = bottom + 4 - area->y;
    image =
        XGetImage(display, root, area->x, area->y, area->width, area->height, AllPlanes, ZPixmap);
    int l = area->width, t = area->height, r = -1, b = -1;
    for (int y = 0; y < area->height; ++y)
        for (int x = 0; x < area->width; ++x)
            if (XGetPixel(image, x, y) == 0x3b3b3b) {
                if (x < l)
                    l = x;
                if (x > r)
                    r = x;
                if (y < t)
                    t = y;
                if (y > b)
                    b = y;
            }
    XDestroyImage(image);
    area->x += l;
    area->y += t;
    area->width = r - l + 1;
    area->height = b - t + 1;
    return 1;
}

typedef struct
{
    int found;
    int pixels;
    int grey;
    double cx, cy;
} Spot;

/* Pixels of the area that were light before any spot came: another window over it. */
static unsigned char *covered;

static Spot lookForSpot(const Box *area)
{
    Spot spot = {0, 0, 0, 0, 0};
    XImage *image = XGetImage(display, DefaultRootWindow(display), area->x, area->y, area->width,
                              area->height, AllPlanes, ZPixmap);
    if (!image)
        return spot;
    double sx = 0, sy = 0;
    int n = 0;
    spot.pixels = 0;
    for (int y = 0; y < area->height; ++y)
        for (int x = 0; x < area->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const int r = (int)(p >> 16) & 255, g = (int)(p >> 8) & 255, b = (int)p & 255;
            if (r != g || g != b || r <= 59)
                continue;
            if (covered && covered[y * area->width + x])
                continue;
            /* Only the grey levels a spot can take, lighter than the background. */
            spot.grey = r;
            sx += x;
            sy += y;
            ++n;
        }
    XDestroyImage(image);
    /* A spot is a few dozen pixels; a window over the area is no spot. */
    if (n > 0 && n <= 600) {
        spot.found = 1;
        spot.pixels = n;
        spot.cx = sx / n;
        spot.cy = sy / n;
    }
    return spot;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: thresholdperson SECONDS TRUTHFILE EXPORTFILE\n");
        return 2;
    }
    const double limit = atof(argv[1]) * 1000;
    display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    const double begin = nowMs();
    Window main = 0;
    while (!(main = findTitled(DefaultRootWindow(display), "Pomerand"))) {
        if (nowMs() - begin > 20000) {
            fprintf(stderr, "no window titled Pomerand\n");
            return 1;
        }
        sleepMs(200);
    }
    sleepMs(1500);
    XSetInputFocus(display, main, RevertToParent, CurrentTime);
    XRaiseWindow(display, main);
    sleepMs(300);
    /* Chooses the 24-2 test and starts it; the start takes the start-up notice over. */
    key(XK_t, 1);
    key(XK_2, 0);
    key(XK_b, 1);
    sleepMs(800);
    key(XK_Return, 0);
    sleepMs(800);
    key(XK_Return, 0);
    sleepMs(300);

    Box area;
    if (!findTestArea(&area)) {
        fprintf(stderr, "no test area of grey 59 on screen\n");
        return 1;
    }
    /* What is light now is no spot: the first spot comes no sooner than 1.2 s after the start. */
    covered = calloc((size_t)area.width * area.height, 1);
    XImage *before = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width,
                               area.height, AllPlanes, ZPixmap);
    int coveredPixels = 0;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long p = XGetPixel(before, x, y);
            const int r = (int)(p >> 16) & 255, g = (int)(p >> 8) & 255, b = (int)p & 255;
            if (r == g && g == b && r > 59) {
                covered[y * area.width + x] = 1;
                ++coveredPixels;
            }
        }
    XDestroyImage(before);
    fprintf(stderr, "%d pixels covered by something else\n", coveredPixels);
    const double cx = area.width / 2, cy = area.height / 2;
    const double distance = (area.width / 4.0) / tan(15 * Pi / 180);
    fprintf(stderr, "test area %dx%d at %d,%d\n", area.width, area.height, area.x, area.y);

    double lastSpot = nowMs();
    int spots = 0, presses = 0;
    int showing = 0;
    while (nowMs() - lastSpot < 8000 && nowMs() - begin < limit) {
        const Spot spot = lookForSpot(&area);
        if (spot.found && !showing) {
            const double onset = nowMs();
            showing = 1;
            ++spots;
            lastSpot = onset;
            const double dx = spot.cx - cx, dy = cy - spot.cy;
            const double r = hypot(dx, dy);
            const double e = atan(r / distance) * 180 / Pi;
            const double x = r > 0 ? e * dx / r : 0, y = r > 0 ? e * dy / r : 0;
            const double rx = 6 * floor(x / 6) + 3, ry = 6 * floor(y / 6) + 3;
            if (getenv("THRESHOLDPERSON_VERBOSE"))
                fprintf(stderr, "spot %d: %d pixels of grey %d at (%.1f, %.1f) deg\n", spots,
                        spot.pixels, spot.grey, x, y);
            if (spotDb(spot.grey) <= sensitivity(rx, ry)) {
                const double wait = 400 - (nowMs() - onset);
                if (wait > 0)
                    sleepMs((int)wait);
                key(XK_space, 0);
                ++presses;
            }
        } else if (!spot.found) {
            showing = 0;
        }
        sleepMs(10);
    }
    fprintf(stderr, "%d spots, %d presses\n", spots, presses);
    if (spots == 0)
        return 1;

    FILE *truth = fopen(argv[2], "w");
    if (!truth)
        return 2;
    for (int y = 21; y >= -21; y -= 6)
        for (int x = -27; x <= 27; x += 6)
            fprintf(truth, "%d %d %.2f\n", x, y, sensitivity(x, y));
    fclose(truth);

    /* The report window is open: save, type the path, confirm. */
    sleepMs(1000);
    const Window report = findTitled(DefaultRootWindow(display), "レポート");
    if (report) {
        XRaiseWindow(display, report);
        XSetInputFocus(display, report, RevertToParent, CurrentTime);
        sleepMs(500);
    } else {
        fprintf(stderr, "no window titled レポート found; saving with the focus as it is\n");
    }
    key(XK_f, 1);
    key(XK_s, 0);
    sleepMs(1000);
    for (const char *c = argv[3]; *c; ++c) {
        KeySym symbol = (KeySym)(unsigned char)*c;
        if (*c == '/')
            symbol = XK_slash;
        else if (*c == '.')
            symbol = XK_period;
        else if (*c == '-')
            symbol = XK_minus;
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        XFlush(display);
        sleepMs(20);
    }
    key(XK_Return, 0);
    sleepMs(1500);
    XCloseDisplay(display);
    return 0;
}
