/* Input-to-screen latency of the running window: sends one input through
 * XTest, timestamps it, and polls a rectangle of the window every 0.5 ms until
 * its pixels change. Prints the milliseconds (or "timeout").
 *   input_probe key   WIN KEYSYM           RX RY RW RH
 *   input_probe click WIN X Y              RX RY RW RH     (window coordinates)
 *   input_probe word  WIN TEXT GAP_MS      RX RY RW RH     types TEXT, GAP_MS between keys;
 *                                                         prints the time from the last key to the
 *                                                         last change (the screen then still for 1.5 s)
 *   input_probe drag  WIN SX SY TX TY      RX RY RW RH     drags from root SX,SY to window TX,TY;
 *                                                         timed from the release */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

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

static XImage* grab(void) { return XGetImage(dpy, win, rx, ry, (unsigned)rw, (unsigned)rh, AllPlanes, ZPixmap); }

static int same(XImage* a, XImage* b) {
    return a && b && a->bytes_per_line == b->bytes_per_line &&
           memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) == 0;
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
        sleep_us(500);
    }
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

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    dpy = XOpenDisplay(NULL);
    if (!dpy) return 2;
    const char* mode = argv[1];
    win = (Window)strtoul(argv[2], NULL, 0);
    const int base = !strcmp(mode, "key") ? 4 : !strcmp(mode, "click") ? 5 : !strcmp(mode, "word") ? 5 : 7;
    if (argc < base + 4) return 2;
    rx = atoi(argv[base]), ry = atoi(argv[base + 1]), rw = atoi(argv[base + 2]), rh = atoi(argv[base + 3]);

    XImage* before = grab();
    if (!before) return 1;
    double sent = 0, seen = -1;
    if (!strcmp(mode, "key")) {
        sent = now_ms();
        key(XStringToKeysym(argv[3]));
        seen = wait_change(before, 10000);
    } else if (!strcmp(mode, "click")) {
        int x, y;
        root_of(atoi(argv[3]), atoi(argv[4]), &x, &y);
        move_to(x, y);
        sleep_us(50000);
        XDestroyImage(before);
        before = grab();
        sent = now_ms();
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XFlush(dpy);
        seen = wait_change(before, 10000);
    } else if (!strcmp(mode, "word")) {
        const char* text = argv[3];
        const long gap = atol(argv[4]);
        for (const char* c = text; *c; ++c) {
            char name[2] = {*c, 0};
            sent = now_ms();
            key(XStringToKeysym(name));
            if (c[1]) sleep_us(gap * 1000);
        }
        /* The last change after the last key: poll until still for 1.5 s. */
        XImage* last = grab();
        double t = now_ms();
        seen = -1;
        while (now_ms() - t < 1500) {
            XImage* img = grab();
            if (img && !same(img, last)) {
                seen = now_ms();
                t = seen;
                XDestroyImage(last);
                last = img;
            } else if (img) {
                XDestroyImage(img);
            }
            sleep_us(500);
        }
        XDestroyImage(last);
        /* No change after the last key: the frame for it came before it was sent. */
        if (seen < 0) seen = sent;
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
        seen = wait_change(before, 30000);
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
