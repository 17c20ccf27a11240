/* Questions to the X server the window tests need and xdotool cannot answer:
 *   x_probe wm                      exit 0 when a window manager is running (prints its name)
 *   x_probe workarea                "X Y W H" of the work area (the screen without a manager)
 *   x_probe geometry WIN            "X Y W H" of the window, position on the root
 *   x_probe state WIN               "maximized" or "normal", from _NET_WM_STATE
 *   x_probe wm-maximize WIN 1|0     asks the manager to maximise or restore, as its own keys would
 *   x_probe mean WIN X Y W H        mean "R G B" of a rectangle of the window
 *   x_probe count WIN X Y W H RGB T pixels of the rectangle within T (per channel) of the colour 0xRRGGBB
 *   x_probe frames WIN N MS         captures a running window N times, MS apart, and judges each
 *                                   capture whole or not (see judge_frame); exit 1 if any is not
 *   x_probe settle WIN FILE         waits until the window stops changing and saves that frame
 *   x_probe scroll-frames WIN N MS FILE...
 *                                   once the window differs from the first saved frame, captures it
 *                                   N times, MS apart; each capture must be one of the saved frames
 *                                   pixel for pixel; exit 1 if one is not
 * With X_PROBE_ROOT=1 in the environment a capture is taken from the screen
 * where the window lies, as a compositing window manager shows it, instead of
 * from the window's own contents. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static Display* dpy;

static Window wm_check(void) {
    Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long n, left;
    unsigned char* data = NULL;
    Window w = 0;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format, &n, &left,
                           &data) == Success && data && n == 1)
        w = *(Window*)data;
    if (data) XFree(data);
    return w;
}

static void geometry(Window w, int* x, int* y, int* width, int* height) {
    XWindowAttributes a;
    Window child;
    XGetWindowAttributes(dpy, w, &a);
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, x, y, &child);
    *width = a.width;
    *height = a.height;
}

static int is_maximized(Window w) {
    Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    Atom vert = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    Atom horz = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type;
    int format, v = 0, h = 0;
    unsigned long n, left;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, w, state, 0, 64, False, XA_ATOM, &type, &format, &n, &left, &data) == Success && data) {
        Atom* atoms = (Atom*)data;
        for (unsigned long i = 0; i < n; ++i) {
            if (atoms[i] == vert) v = 1;
            if (atoms[i] == horz) h = 1;
        }
    }
    if (data) XFree(data);
    return v && h;
}

static XImage* grab(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return NULL;
    if (getenv("X_PROBE_ROOT")) {
        int x, y, width, height;
        geometry(w, &x, &y, &width, &height);
        return XGetImage(dpy, DefaultRootWindow(dpy), x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    }
    return XGetImage(dpy, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
}

/* Read straight from the image where it is the usual 32-bit layout: judging
 * a capture must stay quick beside the window it watches, even on a busy machine. */
static unsigned long pixel(XImage* img, int x, int y) {
    if (img->bits_per_pixel == 32 && img->byte_order == LSBFirst)
        return ((const unsigned*)(const void*)(img->data + (size_t)y * img->bytes_per_line))[x];
    return XGetPixel(img, x, y);
}

static void rgb_at(XImage* img, int x, int y, int* r, int* g, int* b) {
    unsigned long p = pixel(img, x, y);
    *r = (int)((p >> 16) & 0xFF);
    *g = (int)((p >> 8) & 0xFF);
    *b = (int)(p & 0xFF);
}

/* A frame of a run is whole when everything outside the progress card lies
 * under the dim layer (no pixel as bright as the undimmed light theme), the
 * card is there (mostly its white surface), and everything outside the card is
 * the same as in a whole capture taken once the run has settled: the header,
 * the list and the button bar do not change while a run goes on. */
static int inside_card(int x, int y, int cx, int cy, int margin) {
    return x >= cx - margin && x < cx + 400 + margin && y >= cy - margin && y < cy + 180 + margin;
}

static int judge_frame(XImage* img, XImage* ref, char* why, size_t whylen) {
    const int w = img->width, h = img->height;
    const int cx = (w - 400) / 2, cy = (h - 180) / 2;
    long bright_outside = 0, card_white = 0, card_total = 0, differs = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r, g, b;
            rgb_at(img, x, y, &r, &g, &b);
            if (inside_card(x, y, cx, cy, 0)) {
                ++card_total;
                if (r > 240 && g > 240 && b > 240) ++card_white;
                continue;
            }
            if (inside_card(x, y, cx, cy, 3)) continue; /* the card's edge is anti-aliased */
            if (r > 200 && g > 200 && b > 200) ++bright_outside;
            if (ref && pixel(img, x, y) != pixel(ref, x, y)) ++differs;
        }
    if (bright_outside > 0) {
        snprintf(why, whylen, "%ld undimmed pixels outside the card", bright_outside);
        return 0;
    }
    if (card_white * 2 < card_total) {
        snprintf(why, whylen, "no card (%ld of %ld card pixels white)", card_white, card_total);
        return 0;
    }
    if (differs > 0) {
        snprintf(why, whylen, "%ld pixels outside the card differ from the settled run frame", differs);
        return 0;
    }
    return 1;
}

static int dimmed(XImage* img) {
    /* The header's top-left corner: light theme background, under the dim layer or not. */
    int r, g, b;
    rgb_at(img, 2, 2, &r, &g, &b);
    return r < 200;
}

static void sleep_ms(int ms) {
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static int frames(Window w, int n, int ms) {
    XImage* ref = NULL;
    int judged = 0, bad = 0;
    /* Wait for the run to show (up to 10 s). */
    for (int i = 0; i < 1000; ++i) {
        XImage* img = grab(w);
        int d = img && dimmed(img);
        if (img) XDestroyImage(img);
        if (d) break;
        sleep_ms(10);
    }
    while (judged < n) {
        XImage* img = grab(w);
        if (!img) break;
        char why[200] = "";
        if (!dimmed(img) && judged > 0) {
            /* Either the run has ended or this frame lost its dim layer; the
             * next capture tells which. */
            sleep_ms(100);
            XImage* next = grab(w);
            int ended = next && !dimmed(next);
            if (next) XDestroyImage(next);
            if (ended) {
                XDestroyImage(img);
                break;
            }
        }
        int ok = judge_frame(img, ref, why, sizeof why);
        ++judged;
        /* The first frames of a run may still show the list settling (the
         * last preview, the page switch); the reference is taken after them. */
        if (ok && !ref && judged >= 4) ref = img;
        else {
            if (!ok) {
                ++bad;
                printf("capture %d: %s\n", judged, why);
            }
            XDestroyImage(img);
        }
        sleep_ms(ms);
    }
    if (ref) XDestroyImage(ref);
    printf("%d of %d captures whole\n", judged - bad, judged);
    return bad == 0 && judged >= n ? 0 : 1;
}

/* A frame as plain pixels, for saving and comparing. */
typedef struct {
    int w, h;
    unsigned* px;
} Frame;

static Frame frame_of(XImage* img) {
    Frame f = {img->width, img->height, malloc(sizeof(unsigned) * (size_t)img->width * (size_t)img->height)};
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) f.px[(size_t)y * f.w + x] = (unsigned)(pixel(img, x, y) & 0xFFFFFF);
    return f;
}

static Frame capture(Window w) {
    Frame f = {0, 0, NULL};
    XImage* img = grab(w);
    if (!img) return f;
    f = frame_of(img);
    XDestroyImage(img);
    return f;
}

static int same_frame(const Frame* a, const Frame* b) {
    return a->w == b->w && a->h == b->h && !memcmp(a->px, b->px, sizeof(unsigned) * (size_t)a->w * (size_t)a->h);
}

/* Pixels that differ, and the rectangle around them (for the report). */
static long frame_diff(const Frame* a, const Frame* b, int box[4]) {
    long n = 0;
    box[0] = box[1] = 1 << 30, box[2] = box[3] = -1;
    if (a->w != b->w || a->h != b->h) return -1;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (a->px[(size_t)y * a->w + x] != b->px[(size_t)y * a->w + x]) {
                ++n;
                if (x < box[0]) box[0] = x;
                if (y < box[1]) box[1] = y;
                if (x > box[2]) box[2] = x;
                if (y > box[3]) box[3] = y;
            }
    return n;
}

/* Settled: two captures 60 ms apart are the same (up to 5 s). */
static int settle(Window w, const char* path) {
    Frame prev = capture(w);
    for (int i = 0; i < 80 && prev.px; ++i) {
        sleep_ms(60);
        Frame next = capture(w);
        if (!next.px) break;
        int same = same_frame(&prev, &next);
        free(prev.px);
        prev = next;
        if (!same) continue;
        FILE* f = fopen(path, "wb");
        if (!f) break;
        int ok = fwrite(&prev.w, sizeof prev.w, 1, f) == 1 && fwrite(&prev.h, sizeof prev.h, 1, f) == 1 &&
                 fwrite(prev.px, sizeof(unsigned), (size_t)prev.w * prev.h, f) == (size_t)prev.w * prev.h;
        ok = fclose(f) == 0 && ok;
        free(prev.px);
        return ok ? 0 : 1;
    }
    free(prev.px);
    fprintf(stderr, "the window did not settle\n");
    return 1;
}

static int load_frame(const char* path, Frame* out) {
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    int ok = fread(&out->w, sizeof out->w, 1, f) == 1 && fread(&out->h, sizeof out->h, 1, f) == 1 && out->w > 0 &&
             out->h > 0 && out->w < 10000 && out->h < 10000;
    if (ok) {
        out->px = malloc(sizeof(unsigned) * (size_t)out->w * out->h);
        ok = fread(out->px, sizeof(unsigned), (size_t)out->w * out->h, f) == (size_t)out->w * out->h;
    }
    fclose(f);
    return ok;
}

/* While the list scrolls, every capture must be one of the settled frames of
 * the positions it passes through: the parts that do not scroll as they were,
 * and the list, its scroll bar included, at one position throughout. */
static int scroll_frames(Window w, int n, int ms, char** paths, int nrefs) {
    Frame* refs = calloc((size_t)nrefs, sizeof(Frame));
    int* seen = calloc((size_t)nrefs, sizeof(int));
    for (int i = 0; i < nrefs; ++i)
        if (!load_frame(paths[i], &refs[i])) {
            printf("cannot read %s\n", paths[i]);
            return 2;
        }
    /* Wait for the scrolling to show (up to 10 s). */
    int started = 0;
    for (int i = 0; i < 1000 && !started; ++i) {
        Frame f = capture(w);
        started = f.px && !same_frame(&f, &refs[0]);
        free(f.px);
        if (!started) sleep_ms(10);
    }
    if (!started) {
        printf("the list never scrolled\n");
        return 1;
    }
    int bad = 0, distinct = 0;
    for (int judged = 1; judged <= n; ++judged) {
        Frame f = capture(w);
        if (!f.px) {
            printf("capture %d failed\n", judged);
            return 1;
        }
        int match = -1;
        for (int i = 0; i < nrefs && match < 0; ++i)
            if (same_frame(&f, &refs[i])) match = i;
        if (match >= 0) {
            if (!seen[match]++) ++distinct;
        } else {
            /* Report it against the closest settled frame. */
            long best = -1;
            int box[4] = {0, 0, 0, 0}, b[4], at = 0;
            for (int i = 0; i < nrefs; ++i) {
                long d = frame_diff(&f, &refs[i], b);
                if (d >= 0 && (best < 0 || d < best)) best = d, at = i, memcpy(box, b, sizeof box);
            }
            ++bad;
            printf("capture %d: no settled frame; %ld pixels differ from position %d, within (%d,%d)-(%d,%d)\n",
                   judged, best, at, box[0], box[1], box[2], box[3]);
        }
        free(f.px);
        sleep_ms(ms);
    }
    printf("%d of %d captures whole, %d positions seen\n", n - bad, n, distinct);
    if (distinct < 2) printf("the captures missed the scrolling\n");
    for (int i = 0; i < nrefs; ++i) free(refs[i].px);
    free(refs);
    free(seen);
    return bad == 0 && distinct >= 2 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    dpy = XOpenDisplay(NULL);
    if (!dpy) return 2;
    const char* cmd = argv[1];
    if (!strcmp(cmd, "wm")) {
        Window w = wm_check();
        if (!w) return 1;
        char* name = NULL;
        Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False), prop = XInternAtom(dpy, "_NET_WM_NAME", False), type;
        int format;
        unsigned long n, left;
        unsigned char* data = NULL;
        if (XGetWindowProperty(dpy, w, prop, 0, 64, False, utf8, &type, &format, &n, &left, &data) == Success && data)
            name = (char*)data;
        printf("%s\n", name ? name : "?");
        if (data) XFree(data);
        return 0;
    }
    if (!strcmp(cmd, "workarea")) {
        Atom wa = XInternAtom(dpy, "_NET_WORKAREA", False), type;
        int format;
        unsigned long n, left;
        unsigned char* data = NULL;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), wa, 0, 4, False, XA_CARDINAL, &type, &format, &n, &left,
                               &data) == Success && data && n >= 4) {
            long* v = (long*)data;
            printf("%ld %ld %ld %ld\n", v[0], v[1], v[2], v[3]);
        } else {
            printf("0 0 %d %d\n", DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
        }
        if (data) XFree(data);
        return 0;
    }
    if (argc < 3) return 2;
    Window w = (Window)strtoul(argv[2], NULL, 0);
    if (!strcmp(cmd, "geometry")) {
        int x, y, width, height;
        geometry(w, &x, &y, &width, &height);
        printf("%d %d %d %d\n", x, y, width, height);
        return 0;
    }
    if (!strcmp(cmd, "state")) {
        printf("%s\n", is_maximized(w) ? "maximized" : "normal");
        return 0;
    }
    if (!strcmp(cmd, "wm-maximize") && argc >= 4) {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = atoi(argv[3]) ? 1 : 0; /* add or remove */
        e.xclient.data.l[1] = (long)XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
        e.xclient.data.l[2] = (long)XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        e.xclient.data.l[3] = 2; /* as a pager or the user would */
        XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(dpy, False);
        return 0;
    }
    if ((!strcmp(cmd, "mean") && argc >= 7) || (!strcmp(cmd, "count") && argc >= 9)) {
        int x0 = atoi(argv[3]), y0 = atoi(argv[4]), rw = atoi(argv[5]), rh = atoi(argv[6]);
        XImage* img = grab(w);
        if (!img) return 1;
        unsigned long want = argc >= 9 ? strtoul(argv[7], NULL, 16) : 0;
        int tol = argc >= 9 ? atoi(argv[8]) : 0;
        long sr = 0, sg = 0, sb = 0, n = 0, hits = 0;
        for (int y = y0; y < y0 + rh && y < img->height; ++y)
            for (int x = x0; x < x0 + rw && x < img->width; ++x) {
                int r, g, b;
                rgb_at(img, x, y, &r, &g, &b);
                sr += r, sg += g, sb += b, ++n;
                if (abs(r - (int)((want >> 16) & 0xFF)) <= tol && abs(g - (int)((want >> 8) & 0xFF)) <= tol &&
                    abs(b - (int)(want & 0xFF)) <= tol)
                    ++hits;
            }
        XDestroyImage(img);
        if (!strcmp(cmd, "mean")) printf("%ld %ld %ld\n", n ? sr / n : 0, n ? sg / n : 0, n ? sb / n : 0);
        else printf("%ld\n", hits);
        return 0;
    }
    if (!strcmp(cmd, "frames") && argc >= 5) return frames(w, atoi(argv[3]), atoi(argv[4]));
    if (!strcmp(cmd, "settle") && argc >= 4) return settle(w, argv[3]);
    if (!strcmp(cmd, "scroll-frames") && argc >= 6)
        return scroll_frames(w, atoi(argv[3]), atoi(argv[4]), argv + 5, argc - 5);
    return 2;
}
