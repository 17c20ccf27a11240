/* Input-to-screen latency of the running window: sends one input through
 * XTest, timestamps it, and polls a rectangle of the window every 0.5 ms until
 * its pixels change. Prints the milliseconds, or "timeout" (exit 1) when the
 * rectangle did not change in time: a timeout is never printed as a number.
 *   input_probe key   WIN KEYSYM           RX RY RW RH
 *   input_probe click WIN X Y              RX RY RW RH [REF]
 *                                                         (window coordinates); the pointer is
 *                                                         moved there first and the rectangle left
 *                                                         to settle, so a hover is not the answer.
 *                                                         With REF (saved by `save`) two figures: to
 *                                                         the first change, and to the rectangle
 *                                                         showing REF (what the click asked for)
 *   input_probe word  WIN TEXT GAP_MS      RX RY RW RH     types TEXT, GAP_MS between keys;
 *                                                         prints the time from the last key to the
 *                                                         last change (the screen then still for 1.5 s)
 *   input_probe drag  WIN SX SY TX TY      RX RY RW RH     drags from root SX,SY to window TX,TY;
 *                                                         timed from the release
 *   input_probe save  WIN RX RY RW RH FILE                the rectangle once it is still for 0.3 s
 *   input_probe start CMD [ARG...]                        runs CMD; prints the time from its start
 *                                                         to its first window on the screen with
 *                                                         painted pixels (not black; see painted()),
 *                                                         then ends it
 *   input_probe launch LISTREF LX LY CLICK_MS CX CY TABREF TX TY CMD [ARG...]
 *                      runs CMD and leaves it running; prints, one a line, "pid N", "mapped MS",
 *                      "painted MS", "click MS" and "list MS" (each MS, "timeout" or "none"): the
 *                      times from its start to its window mapped, first painted, and showing at
 *                      LX,LY the rectangle saved in LISTREF (by `save`); and, for a click at
 *                      window CX,CY sent CLICK_MS after the start (or once the window is mapped,
 *                      if later; CLICK_MS < 0: no click), from the click to the window showing
 *                      TABREF at TX,TY ("timeout" once the list has been shown for 10 s and
 *                      the click still has no answer). "click_sent MS" says when the click went.
 * PROBE_TIMEOUT_MS in the environment replaces the mode's timeout (key, click,
 * word 10 s; drag 30 s; start 30 s; launch 600 s). */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static Display* dpy;
static Window win;
static int rx, ry, rw, rh;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static void sleep_us(long us) {
    struct timespec t = {us / 1000000, (us % 1000000) * 1000};
    nanosleep(&t, NULL);
}

/* A window that goes away (or is not mapped yet) while it is watched is no
 * reason to end the probe: the grab just fails. */
static int quiet_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static double timeout_or(double fallback) {
    const char* v = getenv("PROBE_TIMEOUT_MS");
    return v && *v ? atof(v) : fallback;
}

static XImage* grab_of(Window w, int x, int y, int width, int height) {
    return XGetImage(dpy, w, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}

static XImage* grab(void) { return grab_of(win, rx, ry, rw, rh); }

static int same(XImage* a, XImage* b) {
    return a && b && a->bytes_per_line == b->bytes_per_line && a->height == b->height &&
           memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) == 0;
}

/* The pause between two looks: short while an answer is due, longer once
 * the wait is long, so that the probe's own copying of pixels does not take a
 * core from the program it waits for (the error stays within 1 % of the wait). */
static long poll_gap_us(double waited_ms) {
    return waited_ms < 200 ? 500 : waited_ms < 2000 ? 2000 : 10000;
}

/* Polls until the rectangle differs from `before`; the time of the first change, or -1. */
static double wait_change(XImage* before, double timeout_ms) {
    const double start = now_ms();
    for (;;) {
        XImage* img = grab();
        const int changed = img && !same(img, before);
        if (img) XDestroyImage(img);
        const double t = now_ms();
        if (changed) return t;
        if (t - start > timeout_ms) return -1;
        sleep_us(poll_gap_us(t - start));
    }
}

/* Waits until the rectangle has not changed for `still_ms` (at most `limit_ms`);
 * returns its last capture. */
static XImage* settle(double still_ms, double limit_ms) {
    XImage* last = grab();
    const double start = now_ms();
    double since = start;
    while (now_ms() - since < still_ms && now_ms() - start < limit_ms) {
        sleep_us(2000);
        XImage* img = grab();
        if (!img) continue;
        if (!same(img, last)) {
            if (last) XDestroyImage(last);
            last = img;
            since = now_ms();
        } else {
            XDestroyImage(img);
        }
    }
    return last;
}

static void root_of(int x, int y, int* ox, int* oy) {
    Window child;
    XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), x, y, ox, oy, &child);
}

static void key(KeySym sym) {
    KeyCode code = XKeysymToKeycode(dpy, sym);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
}

static void move_to(int x, int y) {
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XFlush(dpy);
}

static void press_release(void) {
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
}

/* ---- saved rectangles ------------------------------------------------------ */

static int save_image(XImage* img, const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f) return 0;
    fprintf(f, "%d %d %d\n", img->width, img->height, img->bytes_per_line);
    const size_t n = (size_t)img->bytes_per_line * (size_t)img->height;
    const int ok = fwrite(img->data, 1, n, f) == n;
    return fclose(f) == 0 && ok;
}

struct saved {
    int width, height, bpl;
    char* data;
};

static int load_image(const char* path, struct saved* s) {
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    int ok = fscanf(f, "%d %d %d", &s->width, &s->height, &s->bpl) == 3 && fgetc(f) == '\n';
    if (ok) {
        const size_t n = (size_t)s->bpl * (size_t)s->height;
        s->data = malloc(n);
        ok = s->data && fread(s->data, 1, n, f) == n;
    }
    fclose(f);
    return ok;
}

static int equals_saved(XImage* img, const struct saved* s) {
    return img && img->width == s->width && img->height == s->height && img->bytes_per_line == s->bpl &&
           memcmp(img->data, s->data, (size_t)s->bpl * (size_t)s->height) == 0;
}

/* Whether window w shows the saved rectangle at x,y. A band of eight rows
 * from its middle is compared first and the whole only when that matches:
 * most looks find a different picture, and a band costs a fraction of it. */
static int shows_saved(Window w, int x, int y, const struct saved* s) {
    const int band = s->height < 8 ? s->height : 8, mid = (s->height - band) / 2;
    XImage* img = grab_of(w, x, y + mid, s->width, band);
    const int match = img && img->bytes_per_line == s->bpl &&
                      memcmp(img->data, s->data + (size_t)mid * (size_t)s->bpl, (size_t)s->bpl * (size_t)band) == 0;
    if (img) XDestroyImage(img);
    if (!match) return 0;
    img = grab_of(w, x, y, s->width, s->height);
    const int whole = equals_saved(img, s);
    if (img) XDestroyImage(img);
    return whole;
}

/* Polls until the rectangle differs from `before` and until it shows `want`;
 * sets the times of both (-1: not within the timeout). */
static void wait_change_and(XImage* before, const struct saved* want, double timeout_ms, double* first,
                            double* match) {
    const double start = now_ms();
    *first = *match = -1;
    for (;;) {
        XImage* img = grab();
        const double t = now_ms();
        if (img && *first < 0 && !same(img, before)) *first = t;
        if (img && *match < 0 && equals_saved(img, want)) *match = t;
        if (img) XDestroyImage(img);
        if (*first >= 0 && *match >= 0) return;
        if (t - start > timeout_ms) return;
        sleep_us(poll_gap_us(t - start));
    }
}

/* ---- a program started by the probe ---------------------------------------- */

static pid_t spawn(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}

static long window_pid(Window w) {
    static Atom net_wm_pid = None;
    if (net_wm_pid == None) net_wm_pid = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long n, left;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &n, &left, &data) ==
            Success &&
        data && n == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data) XFree(data);
    return pid;
}

/* The process's mapped top-level window of a real size (GTK's leader window
 * and drag windows are left out), or 0. Without a window manager top-level
 * windows are the root's children. */
static Window mapped_window_of(pid_t pid) {
    Window root_ret, parent, *kids = NULL;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root_ret, &parent, &kids, &n)) return 0;
    for (unsigned i = n; i-- > 0 && !found;) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, kids[i], &a)) continue;
        if (a.map_state != IsViewable || a.width < 200 || a.height < 100) continue;
        if (window_pid(kids[i]) == (long)pid) found = kids[i];
    }
    if (kids) XFree(kids);
    return found;
}

/* Painted: at least seven of a 3 × 3 grid of small patches spread over the
 * window are mostly not black. An unpainted window on a black root is black
 * all over; two patches may fall on black in a painted one (a picture, dark
 * text). Patches keep the probe's own load small beside the program it watches. */
static int painted(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return 0;
    const int side = 24;
    int lit_patches = 0;
    for (int gy = 1; gy <= 3; ++gy)
        for (int gx = 1; gx <= 3; ++gx) {
            const int x = a.width * gx / 4 - side / 2, y = a.height * gy / 4 - side / 2;
            XImage* img = grab_of(w, x, y, side, side);
            if (!img) return 0;
            int lit = 0;
            for (int py = 0; py < side; ++py)
                for (int px = 0; px < side; ++px)
                    if ((XGetPixel(img, px, py) & 0xFFFFFF) != 0) ++lit;
            XDestroyImage(img);
            if (lit * 2 >= side * side) ++lit_patches;
        }
    return lit_patches >= 7;
}

static void print_ms(const char* what, double ms) {
    if (ms < 0) printf("%s timeout\n", what);
    else printf("%s %.1f\n", what, ms);
}

/* start: the first painted frame of a program, then it is ended. */
static int first_frame(char** argv) {
    const double timeout = timeout_or(30000);
    const double t0 = now_ms();
    const pid_t pid = spawn(argv);
    if (pid < 0) return 2;
    double seen = -1;
    for (;;) {
        const double t = now_ms();
        if (t - t0 > timeout) break;
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            printf("exited\n");
            return 1;
        }
        const Window w = mapped_window_of(pid);
        if (w && painted(w)) {
            seen = now_ms();
            break;
        }
        sleep_us(1000);
    }
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    if (seen < 0) {
        printf("timeout\n");
        return 1;
    }
    printf("%.1f\n", seen - t0);
    return 0;
}

/* launch: see the top of the file. */
static int launch(char** args, char** argv) {
    struct saved list_ref = {0}, tab_ref = {0};
    if (!load_image(args[0], &list_ref)) return 2;
    const int lx = atoi(args[1]), ly = atoi(args[2]);
    const double click_at = atof(args[3]);
    const int cx = atoi(args[4]), cy = atoi(args[5]);
    if (click_at >= 0 && !load_image(args[6], &tab_ref)) return 2;
    const int tx = atoi(args[7]), ty = atoi(args[8]);
    const double timeout = timeout_or(600000);

    const double t0 = now_ms();
    const pid_t pid = spawn(argv);
    if (pid < 0) return 2;
    printf("pid %ld\n", (long)pid);
    fflush(stdout);
    double mapped = -1, shown = -1, listed = -1, click_sent = -1, clicked = -1;
    Window w = 0;
    for (;;) {
        const double t = now_ms();
        if (t - t0 > timeout) break;
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            printf("exited %.1f\n", now_ms() - t0);
            break;
        }
        if (!w) {
            w = mapped_window_of(pid);
            if (w) mapped = now_ms() - t0;
        }
        if (w) {
            if (shown < 0 && painted(w)) shown = now_ms() - t0;
            if (click_at >= 0 && click_sent < 0 && t - t0 >= click_at) {
                int x, y;
                win = w;
                root_of(cx, cy, &x, &y);
                move_to(x, y);
                sleep_us(20000);
                click_sent = now_ms();
                press_release();
            }
            if (click_sent >= 0 && clicked < 0 && shows_saved(w, tx, ty, &tab_ref)) clicked = now_ms() - click_sent;
            if (listed < 0 && shows_saved(w, lx, ly, &list_ref)) listed = now_ms() - t0;
            if (listed >= 0 && (click_at < 0 || clicked >= 0)) break;
            /* A click still unanswered 10 s after the list is shown (and
             * after it was sent) was not taken: it is a timeout. */
            const double late = now_ms() - t0;
            if (listed >= 0 && click_sent >= 0 && late > listed + 10000 && now_ms() - click_sent > 10000) break;
        }
        sleep_us(click_sent >= 0 && clicked < 0 ? poll_gap_us(now_ms() - click_sent) : poll_gap_us(now_ms() - t0));
    }
    if (mapped < 0) printf("mapped timeout\n");
    else printf("mapped %.1f\n", mapped);
    print_ms("painted", shown);
    if (click_at < 0) printf("click none\n");
    else {
        print_ms("click_sent", click_sent < 0 ? -1 : click_sent - t0);
        print_ms("click", clicked);
    }
    print_ms("list", listed);
    return listed < 0;
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    dpy = XOpenDisplay(NULL);
    if (!dpy) return 2;
    XSetErrorHandler(quiet_errors);
    const char* mode = argv[1];
    if (!strcmp(mode, "start")) return first_frame(argv + 2);
    if (!strcmp(mode, "launch")) {
        if (argc < 2 + 9 + 1) return 2;
        return launch(argv + 2, argv + 11);
    }
    win = (Window)strtoul(argv[2], NULL, 0);
    const int base = !strcmp(mode, "key") ? 4 : !strcmp(mode, "click") ? 5 : !strcmp(mode, "word") ? 5
                   : !strcmp(mode, "save") ? 3 : 7;
    if (argc < base + 4) return 2;
    rx = atoi(argv[base]), ry = atoi(argv[base + 1]), rw = atoi(argv[base + 2]), rh = atoi(argv[base + 3]);

    if (!strcmp(mode, "save")) {
        if (argc < base + 5) return 2;
        XImage* img = settle(300, timeout_or(10000));
        const int ok = img && save_image(img, argv[base + 4]);
        if (img) XDestroyImage(img);
        return ok ? 0 : 1;
    }

    XImage* before = grab();
    if (!before) return 1;
    double sent = 0, seen = -1;
    if (!strcmp(mode, "key")) {
        sent = now_ms();
        key(XStringToKeysym(argv[3]));
        seen = wait_change(before, timeout_or(10000));
    } else if (!strcmp(mode, "click")) {
        int x, y;
        root_of(atoi(argv[3]), atoi(argv[4]), &x, &y);
        move_to(x, y);
        sleep_us(50000);
        /* Whatever the pointer's arrival changes (a hover) is painted
         * before the click, or not at all while the window is busy. */
        XDestroyImage(before);
        before = settle(150, 2000);
        if (!before) return 1;
        struct saved want = {0};
        const int with_ref = argc > base + 4;
        if (with_ref && !load_image(argv[base + 4], &want)) return 2;
        sent = now_ms();
        press_release();
        if (!with_ref) {
            seen = wait_change(before, timeout_or(10000));
        } else {
            double first, match;
            wait_change_and(before, &want, timeout_or(10000), &first, &match);
            XDestroyImage(before);
            if (first < 0) printf("timeout ");
            else printf("%.1f ", first - sent);
            if (match < 0) printf("timeout\n");
            else printf("%.1f\n", match - sent);
            return match < 0;
        }
    } else if (!strcmp(mode, "word")) {
        const char* text = argv[3];
        const long gap = atol(argv[4]);
        XImage* last = NULL;
        for (const char* c = text; *c; ++c) {
            char name[2] = {*c, 0};
            /* The screen as it was just before the last key: any change after it is an answer. */
            if (!c[1]) last = grab();
            sent = now_ms();
            key(XStringToKeysym(name));
            if (c[1]) sleep_us(gap * 1000);
        }
        /* The last change after the last key: poll until still for 1.5 s. */
        const double limit = timeout_or(10000);
        double t = now_ms();
        seen = -1;
        while (now_ms() - t < 1500 && now_ms() - sent < limit + 1500) {
            XImage* img = grab();
            if (img && last && !same(img, last)) {
                seen = now_ms();
                t = seen;
                XDestroyImage(last);
                last = img;
            } else if (img) {
                XDestroyImage(img);
            }
            sleep_us(500);
        }
        if (last) XDestroyImage(last);
        /* No change at all after the last key is a timeout, not a figure:
         * the probe cannot tell a frame that came before it looked from none. */
    } else if (!strcmp(mode, "drag")) {
        int sx = atoi(argv[3]), sy = atoi(argv[4]), tx, ty;
        root_of(atoi(argv[5]), atoi(argv[6]), &tx, &ty);
        move_to(sx, sy);
        sleep_us(50000);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XFlush(dpy);
        sleep_us(100000);
        for (int i = 1; i <= 10; ++i) {
            move_to(sx + (tx - sx) * i / 10, sy + (ty - sy) * i / 10);
            sleep_us(30000);
        }
        move_to(tx + 1, ty + 1);
        sleep_us(300000);
        XDestroyImage(before);
        before = grab();
        sent = now_ms();
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XFlush(dpy);
        seen = wait_change(before, timeout_or(30000));
    } else {
        return 2;
    }
    XDestroyImage(before);
    if (seen < 0) {
        printf("timeout\n");
        return 1;
    }
    printf("%.1f\n", seen - sent);
    return 0;
}
