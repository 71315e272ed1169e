/* Times programs from their launch until their main window is on screen, as the X server sees
 * it, and prints the medians and their ratios to the first program's (the bare window's).
 *
 *   bench_startup ROUNDS LIMIT TITLE PROGRAM [TITLE PROGRAM ...]
 *
 * A PROGRAM may carry one argument after a space ("bench_bare_window 1210x990").
 * Each round starts every program once, one after the other, the first program of a round
 * moving on by one from round to round; a program is ended (SIGTERM) once its window titled
 * TITLE has been on screen for a second. Two moments are taken from the launch: "mapped", when
 * the window is mapped (with a window manager: into its frame), and "painted", from when on
 * the pixel two pixels inside its top-left corner keeps the colour it shows at the end of that
 * second. "Own" is the painted time less the time the program's main thread waited for a
 * processor (the scheduler's run delay), which leaves out most of what other work on a busy
 * machine adds. The first round is dropped (cold caches). The ratios of every program's times
 * to every earlier program's are printed; LIMIT is the goal for the ratio of the last
 * program's median painted time to the first program's.
 *
 * Waits up to 10 seconds for a window manager first. Run it on its own X server with a window
 * manager: bench/startup.sh does. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "xwindows.h"

enum
{
    MaxPrograms = 8,
    MaxRounds = 200
};

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int ignore_errors(Display *display, XErrorEvent *error)
{
    (void)display;
    (void)error;
    return 0;
}

/* Waits up to the given time for a window manager to announce itself; false if none came. */
static int wait_for_wm(Display *display, double ms)
{
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const double deadline = now_ms() + ms;
    do {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = NULL;
        if (XGetWindowProperty(display, root, check, 0, 1, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            XFree(data);
            if (count == 1)
                return 1;
        }
        usleep(50 * 1000);
    } while (now_ms() < deadline);
    return 0;
}

/* The pixel two pixels inside the window's top-left corner, as the screen shows it. */
static int corner_pixel(Display *display, Window root, Window window, unsigned long *pixel)
{
    int x, y;
    Window child;
    if (!XTranslateCoordinates(display, window, root, 2, 2, &x, &y, &child))
        return 0;
    XImage *image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    *pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return 1;
}

typedef struct
{
    double mapped, painted; /* ms from the launch; negative when not reached */
    double waited;          /* ms the program's main thread waited for a processor until painted */
} Timing;

/* Milliseconds that the thread has waited for a processor so far (the scheduler's run delay). */
static double run_delay_ms(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task/%d/schedstat", (int)pid, (int)pid);
    FILE *file = fopen(path, "r");
    if (!file)
        return 0;
    unsigned long long onCpu = 0, waiting = 0;
    const int read = fscanf(file, "%llu %llu", &onCpu, &waiting);
    fclose(file);
    return read == 2 ? waiting / 1e6 : 0;
}

enum
{
    MaxSamples = 20000
};

/* Starts the program and follows its window titled title for a second after it was mapped. */
static Timing time_one(Display *display, const char *title, const char *program)
{
    const Window root = DefaultRootWindow(display);
    Timing timing = {-1, -1, 0};
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }

    const double start = now_ms();
    char path[4096];
    snprintf(path, sizeof path, "%s", program);
    char *argument = strchr(path, ' ');
    if (argument)
        *argument++ = '\0';
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(path, path, argument, (char *)NULL);
        _exit(127);
    }

    Window main = None;
    static double sampledAt[MaxSamples];
    static unsigned long sampled[MaxSamples];
    static double waitedAt[MaxSamples];
    int samples = 0;
    double deadline = start + 20000;
    while (now_ms() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                /* Follows the window into a window manager's frame. */
                XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
            } else if (event.type == MapNotify && main == None &&
                       has_title(display, event.xmap.window, title)) {
                timing.mapped = now_ms() - start;
                main = event.xmap.window;
                deadline = now_ms() + 1000;
            }
        }
        if (main != None) {
            unsigned long pixel;
            const double at = now_ms() - start;
            if (samples < MaxSamples && corner_pixel(display, root, main, &pixel)) {
                sampledAt[samples] = at;
                waitedAt[samples] = run_delay_ms(pid);
                sampled[samples++] = pixel;
            }
            usleep(250);
        } else {
            struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 5);
        }
    }
    if (samples > 0) {
        int first = samples - 1;
        while (first > 0 && sampled[first - 1] == sampled[samples - 1])
            --first;
        timing.painted = sampledAt[first];
        timing.waited = waitedAt[first];
    }
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    XSelectInput(display, root, NoEventMask);
    XSync(display, False);
    /* Lets the window manager forget the window before the next launch. */
    usleep(300 * 1000);
    return timing;
}

static const char *base_name(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

static int compare_doubles(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static double median(const double *values, int n)
{
    double sorted[MaxRounds];
    memcpy(sorted, values, sizeof(double) * (size_t)n);
    qsort(sorted, (size_t)n, sizeof(double), compare_doubles);
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

static double smallest(const double *values, int n)
{
    double least = values[0];
    for (int i = 1; i < n; ++i)
        if (values[i] < least)
            least = values[i];
    return least;
}

int main(int argc, char **argv)
{
    if (argc < 6 || (argc - 3) % 2 != 0 || (argc - 3) / 2 > MaxPrograms) {
        fprintf(stderr, "usage: %s ROUNDS LIMIT TITLE PROGRAM [TITLE PROGRAM ...]\n", argv[0]);
        return 2;
    }
    const int rounds = atoi(argv[1]);
    const double limit = atof(argv[2]);
    const int count = (argc - 3) / 2;
    if (rounds < 1 || rounds + 1 > MaxRounds) {
        fprintf(stderr, "ROUNDS must lie between 1 and %d\n", MaxRounds - 1);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    if (!wait_for_wm(display, 10000))
        printf("No window manager came up: timing without one.\n");

    static double mapped[MaxPrograms][MaxRounds], painted[MaxPrograms][MaxRounds];
    static double unhindered[MaxPrograms][MaxRounds];
    for (int round = 0; round <= rounds; ++round)
        for (int k = 0; k < count; ++k) {
            const int p = (round + k) % count;
            const Timing t = time_one(display, argv[3 + 2 * p], argv[4 + 2 * p]);
            if (t.painted < 0) {
                fprintf(stderr, "%s: no window titled %s was painted\n", argv[4 + 2 * p],
                        argv[3 + 2 * p]);
                return 1;
            }
            if (round > 0) {
                mapped[p][round - 1] = t.mapped;
                painted[p][round - 1] = t.painted;
                unhindered[p][round - 1] = t.painted - t.waited;
            }
        }
    XCloseDisplay(display);

    printf("From launch to the main window on screen, %d rounds after one to warm up (ms):\n",
           rounds);
    printf("  %-28s %17s %17s %17s\n", "", "mapped", "painted", "painted, own");
    printf("  %-28s %8s %8s %8s %8s %8s %8s\n", "", "median", "fastest", "median", "fastest",
           "median", "fastest");
    for (int p = 0; p < count; ++p)
        printf("  %-28s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", base_name(argv[4 + 2 * p]),
               median(mapped[p], rounds), smallest(mapped[p], rounds), median(painted[p], rounds),
               smallest(painted[p], rounds), median(unhindered[p], rounds),
               smallest(unhindered[p], rounds));
    printf("(\"painted, own\": painted less the time the program's main thread waited for a\n"
           " processor, the time an idle machine would show for the program's own part.)\n");
    for (int p = 1; p < count; ++p)
        for (int q = 0; q < p; ++q) {
            double ratios[3][MaxRounds];
            for (int r = 0; r < rounds; ++r) {
                ratios[0][r] = mapped[p][r] / mapped[q][r];
                ratios[1][r] = painted[p][r] / painted[q][r];
                ratios[2][r] = unhindered[p][r] / unhindered[q][r];
            }
            printf("  %s / %s, ratio of the medians: mapped %4.2f, painted %4.2f, own %4.2f;\n"
                   "      median of the rounds' ratios: mapped %4.2f, painted %4.2f, own %4.2f\n",
                   base_name(argv[4 + 2 * p]), base_name(argv[4 + 2 * q]),
                   median(mapped[p], rounds) / median(mapped[q], rounds),
                   median(painted[p], rounds) / median(painted[q], rounds),
                   median(unhindered[p], rounds) / median(unhindered[q], rounds),
                   median(ratios[0], rounds), median(ratios[1], rounds), median(ratios[2], rounds));
        }
    const int last = count - 1;
    const double byPaint = median(painted[last], rounds) / median(painted[0], rounds);
    const int met = byPaint <= limit;
    printf("GOAL %s on screen (painted), median, at most %4.2f x %s: %4.2f x  %s\n",
           base_name(argv[4 + 2 * last]), limit, base_name(argv[4]), byPaint,
           met ? "met" : "NOT MET");
    return met ? 0 : 1;
}
