#include "ui/images/svg_prepass.h"

#include <charconv>
#include <cstring>

namespace zv {

namespace {

bool isNameChar(char c) {
    return c == '-' || c == ':' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

// strtod without the process locale (a window toolkit may have switched the
// decimal point to a comma). Returns the characters read, 0 when none.
size_t readNumber(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p < last && *p == '+') ++p;  // from_chars takes a minus only
    if (p < last && (*p == '+' || *p == '-') && first != p) return 0;
    const auto [end, ec] = std::from_chars(p, last, value, std::chars_format::general);
    if (ec != std::errc() || end == p) return 0;
    return size_t(end - first);
}

// atof: the leading number, 0 when there is none.
float leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    double v = 0;
    if (readNumber(text.data() + i, text.data() + text.size(), v) == 0) return 0;
    return float(v);
}

// printf's %g (six significant digits), always with a decimal point.
void appendG(std::string& out, double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    if (ec == std::errc()) out.append(buf, end);
    else out += '0';
}

std::string groupFor(const std::string& tag) {
    const float x = leadingNumber(readAttr(tag, "x"));
    const float y = leadingNumber(readAttr(tag, "y"));
    const float width = leadingNumber(readAttr(tag, "width"));
    const float height = leadingNumber(readAttr(tag, "height"));
    const std::vector<float> vb = parseNumberList(readAttr(tag, "viewBox"));
    float vbX = 0, vbY = 0, vbW = 0, vbH = 0;
    if (vb.size() >= 4) {
        vbX = vb[0];
        vbY = vb[1];
        vbW = vb[2];
        vbH = vb[3];
    }
    if (!(vbW > 0 && vbH > 0 && width > 0 && height > 0)) return "<g";
    const float sx = width / vbW, sy = height / vbH;
    std::string g = "<g transform=\"translate(";
    appendG(g, x);
    g += ' ';
    appendG(g, y);
    g += ") scale(";
    appendG(g, sx);
    g += ' ';
    appendG(g, sy);
    g += ") translate(";
    appendG(g, -vbX);
    g += ' ';
    appendG(g, -vbY);
    g += ")\"";
    return g;
}

bool selfClosing(const std::string& tag) { return tag.size() >= 2 && tag[tag.size() - 2] == '/'; }

}  // namespace

std::string readAttr(const std::string& tag, const std::string& name) {
    const std::string key = name + "=";
    size_t from = 0;
    while (true) {
        const size_t at = tag.find(key, from);
        if (at == std::string::npos) return {};
        const size_t eq = at + name.size();
        // Line breaks separate attributes as well as spaces do.
        const bool startsAttr = at == 0 || std::strchr(" \t\r\n\"'", tag[at - 1]) != nullptr;
        if (startsAttr && eq + 1 < tag.size() && (tag[eq + 1] == '"' || tag[eq + 1] == '\'')) {
            const char quote = tag[eq + 1];
            const size_t close = tag.find(quote, eq + 2);
            if (close != std::string::npos) return tag.substr(eq + 2, close - (eq + 2));
        }
        from = eq + 1;
    }
}

std::vector<float> parseNumberList(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        if (*p == ' ' || *p == '\t' || *p == ',' || *p == '\n' || *p == '\r') {
            ++p;
            continue;
        }
        double v = 0;
        const size_t used = readNumber(p, end, v);
        if (used == 0) {
            ++p;
            continue;
        }
        numbers.push_back(float(v));
        p += used;
    }
    return numbers;
}

std::string flattenNestedSvg(const char* bytes, size_t length) {
    std::string out;
    if (!bytes || length == 0) return out;
    out.reserve(length + 128);
    int depth = 0;
    size_t p = 0;
    while (p < length) {
        if (bytes[p] != '<') {
            out += bytes[p++];
            continue;
        }
        const bool closing = p + 1 < length && bytes[p + 1] == '/';
        const size_t nameStart = p + (closing ? 2 : 1);
        size_t nameEnd = nameStart;
        while (nameEnd < length && isNameChar(bytes[nameEnd])) ++nameEnd;
        if (nameEnd == nameStart) {  // <?, <!--, <!DOCTYPE or a stray '<'
            out += '<';
            ++p;
            continue;
        }
        const void* gtAt = std::memchr(bytes + nameEnd, '>', length - nameEnd);
        if (!gtAt) {
            out.append(bytes + p, length - p);
            break;
        }
        const size_t gt = size_t(static_cast<const char*>(gtAt) - bytes);
        const std::string tag(bytes + p, gt - p + 1);
        const bool isSvg = nameEnd - nameStart == 3 && std::memcmp(bytes + nameStart, "svg", 3) == 0;
        p = gt + 1;
        if (!isSvg) {
            out += tag;
        } else if (!closing) {
            const bool empty = selfClosing(tag);
            if (depth == 0) {
                out += tag;
            } else {
                // A self-closed nested picture stays self-closed, so the
                // outer end tag still matches its own start tag.
                out += groupFor(tag);
                out += empty ? "/>" : ">";
            }
            if (!empty) ++depth;
        } else {
            out += depth > 1 ? "</g>" : "</svg>";
            if (depth > 0) --depth;
        }
    }
    return out;
}

}  // namespace zv
