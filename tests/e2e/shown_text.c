/* Preloaded into the program by the end-to-end tests: writes the text of every
 * message box the program paints to the file SHOWN_TEXT_LOG, so a test can
 * check what the user was told (which files, how many restored). The boxes
 * are painted by the program itself, so no other tool can read them.
 *
 * A box is painted as its caption, then its icon's one-letter glyph, then its
 * lines (empty ones are not painted), then its buttons; every text goes through
 * pango_layout_set_text. Each box is written once, as
 *     BOX <caption>
 *     <line>...
 *     END
 * (a repaint of the same box is not written again). Nothing else changes: the
 * call and its result are the real ones.
 *
 * With SHOWN_TEXT_ALL set to a file, every text the program paints anywhere
 * (list cells, marks, titles) is written there too, once each, a line each:
 * the window's own texts, for a test to look for.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef struct _PangoLayout PangoLayout;
typedef void (*set_text_fn)(PangoLayout*, const char*, int);

/* The captions and buttons of the program's boxes. */
static const char* const captions[] = {"Tolvane", "Tolvane \xc2\xb7 \xe7\xbb\x93\xe6\x9e\x9c",   /* · 结果 */
                                       "Tolvane \xc2\xb7 \xe6\x92\xa4\xe9\x94\x80", NULL};  /* · 撤销 */
static const char* const glyphs[] = {"i", "!", "\xc3\x97", NULL};                           /* × */
static const char* const buttons[] = {"\xe7\xa1\xae\xe5\xae\x9a", "\xe6\x98\xaf", "\xe5\x90\xa6", NULL};  /* 确定 是 否 */

static int one_of(const char* text, const char* const* list) {
    for (; *list; ++list)
        if (strcmp(text, *list) == 0) return 1;
    return 0;
}

enum { Outside, AfterCaption, InBox };
static int where = Outside;
static int skipped;     /* texts seen since the caption */
static char* box;       /* the box being read */
static size_t box_size;
static char* last;      /* the box written last */

static void append(const char* text, const char* end) {
    const size_t n = strlen(text), e = strlen(end);
    char* grown = realloc(box, box_size + n + e + 1);
    if (!grown) return;
    box = grown;
    memcpy(box + box_size, text, n);
    memcpy(box + box_size + n, end, e);
    box_size += n + e;
    box[box_size] = 0;
}

static void write_box(void) {
    const char* path = getenv("SHOWN_TEXT_LOG");
    if (!path || !*path || !box || (last && strcmp(last, box) == 0)) return;
    free(last);
    last = strdup(box);
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    size_t done = 0;
    while (done < box_size) {
        const ssize_t w = write(fd, box + done, box_size - done);
        if (w <= 0) break;
        done += (size_t)w;
    }
    if (write(fd, "END\n", 4) < 0) {}
    close(fd);
}

static void seen(const char* text) {
    if (one_of(text, captions)) {
        where = AfterCaption;
        skipped = 0;
        box_size = 0;
        append("BOX ", "");
        append(text, "\n");
        return;
    }
    if (where == AfterCaption) {
        /* Only the painting of a box has the glyph right after the caption;
         * measuring a box's texts does not. Pango may measure a sample text
         * or two of its own in between, on the first paint. */
        if (one_of(text, glyphs)) where = InBox;
        else if (++skipped > 4) where = Outside;
        return;
    }
    if (where == InBox) {
        if (one_of(text, buttons)) {
            write_box();
            where = Outside;
        } else {
            append(text, "\n");
        }
    }
}

/* Every text once: the hashes of those written, probed linearly. */
static unsigned long long written_hashes[1 << 16];
static size_t written_count;

static void write_any(const char* text, size_t n) {
    const char* path = getenv("SHOWN_TEXT_ALL");
    if (!path || !*path || n == 0) return;
    unsigned long long h = 1469598103934665603ULL;
    for (size_t i = 0; i < n; ++i) h = (h ^ (unsigned char)text[i]) * 1099511628211ULL;
    if (h == 0) h = 1;
    size_t slot = (size_t)h & ((1 << 16) - 1);
    while (written_hashes[slot] != 0) {
        if (written_hashes[slot] == h) return;
        slot = (slot + 1) & ((1 << 16) - 1);
    }
    if (written_count >= (1 << 15)) return; /* half full: enough for any test */
    written_hashes[slot] = h;
    ++written_count;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (write(fd, text, n) < 0 || write(fd, "\n", 1) < 0) {}
    close(fd);
}

void pango_layout_set_text(PangoLayout* layout, const char* text, int length) {
    static set_text_fn real;
    if (!real) real = (set_text_fn)dlsym(RTLD_NEXT, "pango_layout_set_text");
    /* Pango sets sample texts of its own to measure fonts: not the program's. */
    Dl_info caller;
    const int from_pango = dladdr(__builtin_return_address(0), &caller) && caller.dli_fname &&
                           strstr(caller.dli_fname, "libpango");
    if (text && !from_pango) write_any(text, length < 0 ? strlen(text) : (size_t)length);
    if (text && !from_pango && getenv("SHOWN_TEXT_LOG")) {
        if (length < 0) {
            seen(text);
        } else {
            char* copy = strndup(text, (size_t)length);
            if (copy) seen(copy);
            free(copy);
        }
    }
    real(layout, text, length);
}
