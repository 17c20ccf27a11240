// The name template: '*' is the working name, '#' the entry's code, and
// tokens between '<' and '>' name facts of the file (engine/facts.h). No
// file name may hold '<' or '>', so a template that worked before tokens
// means what it meant.
#include <cstdlib>

#include "engine/facts.h"
#include "engine/naming.h"
#include "engine/text.h"

namespace zv {

namespace {

bool forbiddenInTemplate(wchar_t c) {
    switch (c) {
        case L'\\': case L'/': case L':': case L'"': case L'?': case L'|':
            return true;
        default:
            return false;
    }
}

std::wstring numberCode(int64_t value, const RuleSettings& rules) {
    // The magnitude of INT64_MIN does not fit in int64_t; unsigned arithmetic does.
    uint64_t magnitude = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::wstring digits;
    do {
        digits.insert(digits.begin(), wchar_t(L'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (rules.padDigits) {
        const size_t width = static_cast<size_t>(rules.digits < 1 ? 1 : rules.digits > 12 ? 12 : rules.digits);
        if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
    }
    if (value < 0) digits.insert(digits.begin(), L'-');
    return digits;
}

constexpr const wchar_t* DefaultDateFormat = L"yyyyMMdd_HHmmss";

struct TokenName {
    const wchar_t* text;
    FactKind kind;
};
constexpr TokenName tokenNames[] = {
    {L"taken", FactKind::Taken},   {L"modified", FactKind::Modified}, {L"created", FactKind::Created},
    {L"camera", FactKind::Camera}, {L"width", FactKind::Width},       {L"height", FactKind::Height},
};

FactKind tokenKind(std::wstring_view name) {
    for (const TokenName& t : tokenNames)
        if (equalIgnoringCase(name, t.text)) return t.kind;
    return FactKind::None;
}

bool isDate(FactKind k) { return k == FactKind::Taken || k == FactKind::Modified || k == FactKind::Created; }

// Reads the token that starts after the '<' at `at`; `at` ends past its '>'.
bool parseToken(const std::wstring& t, size_t& at, TemplateToken& token) {
    const size_t close = t.find(L'>', at);
    if (close == std::wstring::npos) return false;
    const std::wstring_view body = std::wstring_view(t).substr(at, close - at);
    at = close + 1;
    if (body.find(L'<') != std::wstring_view::npos) return false;
    const size_t colon = body.find(L':');
    std::wstring_view names = body.substr(0, colon);
    token.kinds.clear();
    bool anyDate = false;
    while (true) {
        const size_t bar = names.find(L'|');
        const FactKind kind = tokenKind(names.substr(0, bar));
        if (kind == FactKind::None) return false;
        token.kinds.push_back(kind);
        anyDate = anyDate || isDate(kind);
        if (bar == std::wstring_view::npos) break;
        names.remove_prefix(bar + 1);
    }
    if (colon == std::wstring_view::npos) {
        token.format = DefaultDateFormat;
        return true;
    }
    token.format.assign(body.substr(colon + 1));
    // A format names how a date is written: on a token with no date, or
    // empty, it is a mistake.
    return anyDate && !token.format.empty();
}

void appendNumber(std::wstring& out, int64_t value, int width) {
    std::wstring digits = std::to_wstring(value < 0 ? -value : value);
    if (digits.size() < size_t(width)) digits.insert(0, size_t(width) - digits.size(), L'0');
    if (value < 0) out += L'-';
    out += digits;
}

// The characters no file name may hold become '_', and the ends lose their
// spaces: a camera's model is text the file gives, not the user.
std::wstring nameSafe(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
            case L'\\': case L'/': case L':': case L'*': case L'?': case L'"': case L'<': case L'>': case L'|':
                out += L'_';
                break;
            default:
                out += c < 32 ? L'_' : c;
        }
    }
    const size_t first = out.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    return out.substr(first, out.find_last_not_of(L' ') - first + 1);
}

const std::optional<CivilTime>& dateOf(const FileFacts& facts, FactKind kind) {
    switch (kind) {
        case FactKind::Taken: return facts.taken;
        case FactKind::Modified: return facts.modified;
        default: return facts.created;
    }
}

// The value of one fact, appended; false when the file gives none.
bool appendFact(std::wstring& out, const FileFacts* facts, FactKind kind, const std::wstring& format) {
    if (!facts) return false;
    switch (kind) {
        case FactKind::Taken:
        case FactKind::Modified:
        case FactKind::Created: {
            const std::optional<CivilTime>& when = dateOf(*facts, kind);
            if (!when) return false;
            out += formatCivilTime(*when, format);
            return true;
        }
        case FactKind::Camera: {
            const std::wstring camera = nameSafe(facts->camera);
            if (camera.empty()) return false;
            out += camera;
            return true;
        }
        case FactKind::Width:
        case FactKind::Height: {
            const int32_t v = kind == FactKind::Width ? facts->width : facts->height;
            if (v <= 0) return false;
            out += std::to_wstring(v);
            return true;
        }
        case FactKind::None: break;
    }
    return false;
}

}  // namespace

std::wstring formatCivilTime(const CivilTime& t, const std::wstring& format) {
    std::wstring out;
    out.reserve(format.size() + 8);
    for (size_t i = 0; i < format.size();) {
        auto run = [&](const wchar_t* code) {
            const size_t n = std::char_traits<wchar_t>::length(code);
            return format.compare(i, n, code) == 0 ? n : 0;
        };
        size_t n;
        if ((n = run(L"yyyy"))) appendNumber(out, t.year, 4);
        else if ((n = run(L"yy"))) appendNumber(out, ((t.year % 100) + 100) % 100, 2);
        else if ((n = run(L"MM"))) appendNumber(out, t.month, 2);
        else if ((n = run(L"dd"))) appendNumber(out, t.day, 2);
        else if ((n = run(L"HH"))) appendNumber(out, t.hour, 2);
        else if ((n = run(L"mm"))) appendNumber(out, t.minute, 2);
        else if ((n = run(L"ss"))) appendNumber(out, t.second, 2);
        else if ((n = run(L"fff"))) appendNumber(out, t.millis < 0 ? 0 : t.millis, 3);
        else {
            out += format[i];
            n = 1;
        }
        i += n;
    }
    return out;
}

bool parseTemplate(const std::wstring& t, std::vector<TemplatePart>& parts) {
    parts.clear();
    for (size_t i = 0; i < t.size();) {
        const wchar_t c = t[i];
        if (c == L'<') {
            ++i;
            TemplatePart part{TemplatePart::Token, {}, {}};
            if (!parseToken(t, i, part.token)) return false;
            parts.push_back(std::move(part));
            continue;
        }
        if (c == L'>' || forbiddenInTemplate(c)) return false;
        if (c == L'*' || c == L'#') {
            parts.push_back({c == L'*' ? TemplatePart::Name : TemplatePart::Code, {}, {}});
        } else {
            if (parts.empty() || parts.back().type != TemplatePart::Text) parts.push_back({TemplatePart::Text, {}, {}});
            parts.back().text += c;
        }
        ++i;
    }
    return true;
}

TemplateNeeds templateNeeds(const std::wstring& nameTemplate) {
    TemplateNeeds needs;
    if (nameTemplate.find(L'<') == std::wstring::npos) return needs;
    std::vector<TemplatePart> parts;
    if (!parseTemplate(nameTemplate, parts)) return needs;
    for (const TemplatePart& part : parts)
        for (FactKind kind : part.token.kinds) {
            needs.times = true;
            if (kind != FactKind::Modified && kind != FactKind::Created) needs.contents = true;
        }
    return needs;
}

std::wstring letterCode(int64_t n, bool lower) {
    if (n <= 0) return L"?";
    std::wstring code;
    const wchar_t base = lower ? L'a' : L'A';
    while (n >= 1) {
        code.insert(code.begin(), wchar_t(base + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    return code;
}

wchar_t refusedInTemplate(const std::wstring& nameTemplate) {
    for (size_t i = 0; i < nameTemplate.size(); ++i) {
        const wchar_t c = nameTemplate[i];
        if (c == L'<') {
            // A token: whatever it holds is the token's business.
            const size_t close = nameTemplate.find(L'>', i + 1);
            if (close == std::wstring::npos) return c;
            i = close;
            continue;
        }
        if (c == L'>' || forbiddenInTemplate(c)) return c;
    }
    return 0;
}

NameCheck templateCheck(const std::wstring& nameTemplate) {
    if (const wchar_t c = refusedInTemplate(nameTemplate)) return {NameProblem::TemplateRefused, uint32_t(c)};
    return {NameProblem::TemplateUnreadable, 0};
}

bool applyTemplate(const RuleSettings& rules, const std::wstring& workingName, int32_t index, std::wstring& out,
                   const FileFacts* facts, FactKind* missing) {
    // The usual template has no token: checked and expanded in one go.
    const bool tokens = rules.nameTemplate.find(L'<') != std::wstring::npos;
    std::vector<TemplatePart> parts;
    if (tokens) {
        if (!parseTemplate(rules.nameTemplate, parts)) return false;
    } else {
        for (wchar_t c : rules.nameTemplate)
            if (c == L'>' || forbiddenInTemplate(c)) return false;
    }

    const int64_t value = int64_t(rules.startNumber) + int64_t(rules.step) * int64_t(index);
    std::wstring code;  // made on the first '#' only
    bool haveCode = false;
    auto appendCode = [&](std::wstring& to) {
        if (!haveCode) {
            code = rules.letterCodes ? letterCode(value, rules.lowerLetters) : numberCode(value, rules);
            haveCode = true;
        }
        to += code;
    };

    std::wstring result;
    result.reserve(rules.nameTemplate.size() + workingName.size());
    if (!tokens) {
        for (wchar_t c : rules.nameTemplate) {
            if (c == L'*') result += workingName;
            else if (c == L'#') appendCode(result);
            else result.push_back(c);
        }
        out = std::move(result);
        return true;
    }
    for (const TemplatePart& part : parts) {
        switch (part.type) {
            case TemplatePart::Text: result += part.text; break;
            case TemplatePart::Name: result += workingName; break;
            case TemplatePart::Code: appendCode(result); break;
            case TemplatePart::Token: {
                bool found = false;
                for (FactKind kind : part.token.kinds)
                    if ((found = appendFact(result, facts, kind, part.token.format))) break;
                if (!found) {
                    // The first of the fallbacks says what is missing.
                    if (missing) *missing = part.token.kinds.front();
                    return false;
                }
                break;
            }
        }
    }
    out = std::move(result);
    return true;
}

}  // namespace zv
