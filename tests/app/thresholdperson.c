/* A person of known sensitivity who takes a 24-2 threshold test of the real program from
 * outside, through the X server: it sees only the screen and answers only with keys.
 *
 *   thresholdperson SECONDS TRUTHFILE [SHOTFOLDER]
 *       Finds the window titled "Pomerand", chooses 閾値検査 24-2 from the test menu (Alt+T,
 *       2), starts (Alt+B) and answers the two guidance steps with Enter. Then watches the
 *       test area (the grey level 59 around the red cross): a spot is a patch of equal grey
 *       lighter than 59. From its place it works out the location in degrees, from its grey
 *       level the strength in dB, and sees it or not as the person's frequency-of-seeing curve
 *       gives it; a spot seen is answered with the space bar after a reaction time of about
 *       450 ms. When no spot has come for eight seconds the test is over: it waits for the
 *       report window, closes it as a window manager would, and writes "x y sensitivity" per
 *       location to TRUTHFILE. With SHOTFOLDER, the screen during the test and with the report
 *       window are written there as test.ppm and report.ppm.
 *
 * The person (right eye, positive x temporal): a hill of 32 dB at the centre falling 0.16 dB a
 * degree; the upper field beyond 5 degrees lost (0 dB, far below what the screen can show);
 * an arcuate band below fixation 15 dB down; the upper half of the central island 5 dB down;
 * nothing at the blind spot. A spot of strength s at a location of sensitivity T is seen with
 * the chance 1 - Φ((s - T) / SD), SD = min(exp(-0.081 T + 3.27), 6) dB (Henson et al., 2000).
 * It never presses with nothing seen and never misses a spot it saw. Every draw comes from a
 * generator of fixed seed; the program's own order and timing still vary from run to run.
 *
 * Prints the spots seen, the presses and the test's duration. Exit status 0 when a test was
 * taken and its report window closed, 1 when something was not found, 2 on a usage or X
 * error. */
#include "xwindows.h"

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
static const int Background = 59;

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void sleepMs(int ms)
{
    if (ms > 0)
        usleep((useconds_t)ms * 1000);
}

/* The person's true sensitivity at (x, y) degrees, right eye (positive x temporal). */
static double sensitivity(double x, double y)
{
    if (fabs(x - 15) < 1 && fabs(fabs(y) - 3) < 1)
        return -5;
    const double e = hypot(x, y);
    const double normal = 32 - 0.16 * e;
    if (y > 0 && e > 5)
        return 0;
    if (y > 0)
        return normal - 5;
    if (e > 6 && e < 23 && x < 12)
        return normal - 15;
    return normal;
}

/* Strength of a spot of grey level g on the background in dB, the program's documented scale. */
static double spotDb(int g)
{
    const double inc = 250 * (pow(g / 255.0, 2.2) - pow(Background / 255.0, 2.2));
    return inc <= 0 ? 99 : 10 * log10(3183 / inc);
}

static double uniform(void)
{
    return drand48();
}

static double gaussian(void)
{
    const double u = 1 - uniform(), v = uniform();
    return sqrt(-2 * log(u)) * cos(2 * Pi * v);
}

/* Whether the person sees a spot of strength db where the sensitivity is t. */
static int sees(double db, double t)
{
    double sd = exp(-0.081 * t + 3.27);
    if (sd > 6)
        sd = 6;
    const double chance = 1 - 0.5 * erfc(-(db - t) / (sd * sqrt(2)));
    return uniform() < chance;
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
}

/* A window that goes while the tree is walked is no error of the person's. */
static int ignoreError(Display *d, XErrorEvent *error)
{
    (void)d;
    (void)error;
    return 0;
}

static Window waitForTitled(const char *title, double ms)
{
    const double begin = nowMs();
    Window found = 0;
    while (!(found = find_window(display, DefaultRootWindow(display), title)) &&
           nowMs() - begin < ms)
        sleepMs(100);
    return found;
}

/* The pixel at (x, y) as 0xRRGGBB; images of 32 bits a pixel are read directly. */
static unsigned long pixel(XImage *image, int x, int y)
{
    if (image->bits_per_pixel == 32)
        return *(const unsigned int *)(image->data + y * image->bytes_per_line + x * 4) & 0xffffff;
    return XGetPixel(image, x, y) & 0xffffff;
}

static int isGrey(unsigned long p, int *level)
{
    const int r = (int)(p >> 16) & 255, g = (int)(p >> 8) & 255, b = (int)p & 255;
    *level = r;
    return r == g && g == b;
}

/* Writes the whole screen as a binary PPM file. */
static void screenshot(const char *folder, const char *name)
{
    if (!folder)
        return;
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, DefaultRootWindow(display), &attributes);
    XImage *image = XGetImage(display, DefaultRootWindow(display), 0, 0, attributes.width,
                              attributes.height, AllPlanes, ZPixmap);
    FILE *out = fopen(path, "wb");
    if (!image || !out) {
        if (image)
            XDestroyImage(image);
        if (out)
            fclose(out);
        return;
    }
    fprintf(out, "P6\n%d %d\n255\n", attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long p = pixel(image, x, y);
            const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8),
                                          (unsigned char)p};
            fwrite(rgb, 1, 3, out);
        }
    fclose(out);
    XDestroyImage(image);
}

typedef struct
{
    int x, y, width, height;
} Box;

/* The test area: the red fixation cross at its centre, and around it the background out to
 * the area's edges, followed along a row and a column just clear of the cross's arms. */
static int findTestArea(Box *area)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    const int w = attributes.width, h = attributes.height;
    XImage *image = XGetImage(display, root, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    double sx = 0, sy = 0;
    int n = 0, level, top = 0, bottom = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixel(image, x, y) == 0xff0000) {
                sx += x;
                sy += y;
                ++n;
                if (n == 1)
                    top = y;
                bottom = y;
            }
    if (n == 0) {
        XDestroyImage(image);
        return 0;
    }
    const int cx = (int)lround(sx / n), cy = (int)lround(sy / n);
    const int clear = (bottom - top) / 2 + 3;
    int left = cx, right = cx, up = cy, down = cy;
#define BACKGROUND_AT(x, y) (isGrey(pixel(image, (x), (y)), &level) && level == Background)
    while (left > 0 && BACKGROUND_AT(left - 1, cy + clear))
        --left;
    while (right < w - 1 && BACKGROUND_AT(right + 1, cy + clear))
        ++right;
    while (up > 0 && BACKGROUND_AT(cx + clear, up - 1))
        --up;
    while (down < h - 1 && BACKGROUND_AT(cx + clear, down + 1))
        ++down;
#undef BACKGROUND_AT
    XDestroyImage(image);
    if (right - left < 200 || down - up < 150)
        return 0;
    area->x = left;
    area->y = up;
    area->width = right - left + 1;
    area->height = down - up + 1;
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
    int n = 0, level;
    for (int y = 0; y < area->height; ++y)
        for (int x = 0; x < area->width; ++x) {
            /* Only the grey levels a spot can take, lighter than the background. */
            if (!isGrey(pixel(image, x, y), &level) || level <= Background)
                continue;
            if (covered[y * area->width + x])
                continue;
            spot.grey = level;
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
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: thresholdperson SECONDS TRUTHFILE [SHOTFOLDER]\n");
        return 2;
    }
    const double limit = atof(argv[1]) * 1000;
    const char *shots = argc == 4 ? argv[3] : NULL;
    srand48(20240601);
    display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    XSetErrorHandler(ignoreError);
    const double begin = nowMs();
    const Window main = waitForTitled("Pomerand", 20000);
    if (!main) {
        fprintf(stderr, "no window titled Pomerand\n");
        return 1;
    }
    sleepMs(1500);
    XRaiseWindow(display, main);
    XSetInputFocus(display, main, RevertToParent, CurrentTime);
    sleepMs(300);
    /* Chooses the 24-2 test and starts it; the start takes the start-up notice over. */
    key(XK_t, 1);
    sleepMs(300);
    key(XK_2, 0);
    sleepMs(300);
    key(XK_b, 1);
    sleepMs(800);
    key(XK_Return, 0);
    sleepMs(800);
    key(XK_Return, 0);
    sleepMs(300);

    Box area;
    if (!findTestArea(&area)) {
        fprintf(stderr, "no test area of grey %d on screen\n", Background);
        return 1;
    }
    /* What is light now is no spot: the first spot comes no sooner than 1.2 s after the start. */
    covered = calloc((size_t)area.width * area.height, 1);
    XImage *before = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width,
                               area.height, AllPlanes, ZPixmap);
    int coveredPixels = 0, level;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            if (isGrey(pixel(before, x, y), &level) && level > Background) {
                covered[y * area.width + x] = 1;
                ++coveredPixels;
            }
    XDestroyImage(before);
    const double cx = area.width / 2, cy = area.height / 2;
    const double distance = (area.width / 4.0) / tan(15 * Pi / 180);
    printf("test area %dx%d at %d,%d, viewing distance %.0f pixels, %d pixels covered\n",
           area.width, area.height, area.x, area.y, distance, coveredPixels);

    const double testBegin = nowMs();
    double lastSpot = testBegin;
    int spots = 0, seen = 0, earliest = 10000, latest = 0;
    int showing = 0;
    double pressAt = -1;
    while (nowMs() - lastSpot < 8000 && nowMs() - begin < limit) {
        if (pressAt >= 0 && nowMs() >= pressAt) {
            key(XK_space, 0);
            pressAt = -1;
        }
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
            const int saw = sees(spotDb(spot.grey), sensitivity(rx, ry));
            if (getenv("THRESHOLDPERSON_VERBOSE"))
                fprintf(stderr, "spot %d: %d pixels of grey %d (%.1f dB) at (%.1f, %.1f) deg: %s\n",
                        spots, spot.pixels, spot.grey, spotDb(spot.grey), x, y,
                        saw ? "seen" : "not seen");
            if (saw) {
                double reaction = 450 + 80 * gaussian();
                reaction = reaction < 300 ? 300 : reaction > 800 ? 800 : reaction;
                pressAt = onset + reaction;
                ++seen;
            }
            if (spots == 40)
                screenshot(shots, "test.ppm");
        } else if (spot.found && showing) {
            const int lasted = (int)(nowMs() - lastSpot);
            if (lasted > latest)
                latest = lasted;
        } else if (!spot.found && showing) {
            const int lasted = (int)(nowMs() - lastSpot);
            if (lasted < earliest)
                earliest = lasted;
            showing = 0;
        }
        sleepMs(pressAt >= 0 && pressAt - nowMs() < 10 ? (int)(pressAt - nowMs()) : 10);
    }
    printf("%d spots, %d seen and answered, test %.0f s; a spot last seen on screen after "
           "%d to %d ms\n",
           spots, seen, (lastSpot - testBegin) / 1000, earliest, latest);
    if (spots == 0)
        return 1;

    FILE *truth = fopen(argv[2], "w");
    if (!truth)
        return 2;
    for (int y = 21; y >= -21; y -= 6)
        for (int x = -27; x <= 27; x += 6)
            fprintf(truth, "%d %d %.2f\n", x, y, sensitivity(x, y));
    fclose(truth);

    /* The report window is open over the main window: closed as the title bar's button would. */
    const Window report = waitForTitled("レポート", 20000);
    if (!report) {
        fprintf(stderr, "no window titled レポート\n");
        return 1;
    }
    sleepMs(1000);
    screenshot(shots, "report.ppm");
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = report;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, report, False, NoEventMask, &event);
    XFlush(display);
    const double closing = nowMs();
    while (find_window(display, DefaultRootWindow(display), "レポート")) {
        if (nowMs() - closing > 10000) {
            fprintf(stderr, "the report window stays open\n");
            return 1;
        }
        sleepMs(100);
    }
    XCloseDisplay(display);
    return 0;
}
