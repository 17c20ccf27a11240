// Differential test of regular-expression replacement against node's
// String.prototype.replace (tests/regex/reference.js).
//
//   regex_diff --node NODE --script reference.js [--seed S] [--count N]
//
// Generates N cases from seed S (patterns over the whole grammar without the
// u flag, replacements with every $ form, names with CJK, astral characters,
// dots and spaces; ignore case on or off, first match or all), has node
// compute each one, and compares with replaceInName. A pattern node refuses
// must be refused here, for the reason node gives (node's message mapped to a
// SyntaxProblem); a case node takes over 10 ms on is left out (a give-up here
// could not be judged fairly) but counted. Each disagreement is shrunk to
// a minimal case and printed; the exit status is 1 if there was any.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <algorithm>
#include <vector>

#include "engine/ecma_regex.h"
#include "engine/naming.h"

namespace {

struct Case {
    std::wstring pattern, replacement, name;
    bool ignoreCase = false, firstOnly = false;
};

// ---------------------------------------------------------------- generator

class Generator {
public:
    // Names are up to `longest` units long, a quarter of them longer than 14.
    Generator(uint64_t seed, size_t longest) : rng(seed), longest(longest) {}

    Case next() {
        Case c;
        c.ignoreCase = chance(3);
        c.firstOnly = chance(3);
        named = chance(6);
        // An empty find field is not a pattern: the program puts the replacement in front.
        while (c.pattern.empty()) c.pattern = disjunction(0);
        c.replacement = replacement();
        c.name = name();
        return c;
    }

private:
    std::mt19937_64 rng;
    size_t longest;
    bool named = false;

    size_t below(size_t n) { return size_t(rng() % n); }
    bool chance(size_t oneIn) { return below(oneIn) == 0; }
    template <size_t N>
    const wchar_t* pick(const wchar_t* const (&items)[N]) { return items[below(N)]; }

    // Units names are made of: ASCII, CJK, spaces of all kinds, units that
    // fold in odd ways, both halves of an astral character and lone ones.
    wchar_t nameUnit() {
        static const wchar_t units[] = {
            L'a', L'b', L'c', L'A', L'B', L'k', L'K', L'x', L'Z', L'_', L'.', L' ', L'-', L'0', L'1', L'2', L'9',
            L'(', L'[', L'$', L'\\',
            0x7167, 0x7247, 0x4E2D, 0x6587, 0x3000, 0x00A0, 0xFEFF, 0x2028, 0x000C, 0x0085, 0x000B, 0x000A,
            0x00E9, 0x00C9, 0x017F, 0x212A, 0x00B5, 0x039C, 0x00DF, 0x00FF, 0x0131, 0x0130, 0x03C3, 0x03A3,
            0x03C2, 0xD83D, 0xDE00, 0xDC00, 0x0008, 0x0001, 0x0000, 0x01C5,
        };
        return units[below(sizeof units / sizeof units[0])];
    }

    std::wstring name() {
        std::wstring s;
        const size_t len = below(4) == 0 ? below(longest) : below(14);
        for (size_t k = 0; k < len; ++k) {
            if (chance(12)) {
                s += L"\xD83D\xDE00";  // a whole astral character
            } else {
                s.push_back(nameUnit());
            }
        }
        return s;
    }

    std::wstring hex(unsigned v, int digits) {
        wchar_t buf[16];
        std::swprintf(buf, 16, digits == 2 ? L"%02X" : L"%04x", v);
        return buf;
    }

    std::wstring literal() {
        const wchar_t u = nameUnit();
        if (std::wstring(L"^$\\.*+?()[]{}|/").find(u) != std::wstring::npos) return std::wstring(L"\\") + u;
        return std::wstring(1, u);
    }

    std::wstring escape(bool inClass) {
        static const wchar_t* const escapes[] = {
            L"\\d", L"\\D", L"\\s", L"\\S", L"\\w", L"\\W", L"\\v", L"\\f", L"\\n", L"\\t", L"\\r", L"\\0",
            L"\\00", L"\\07", L"\\12", L"\\101", L"\\400", L"\\8", L"\\9", L"\\X", L"\\Z", L"\\k", L"\\-", L"\\.",
            L"\\$", L"\\cA", L"\\cz", L"\\c1", L"\\c_", L"\\c", L"\\x4", L"\\xG1", L"\\u12", L"\\u{41}", L"\\/",
            L"\\ ", L"\\a", L"\\e", L"\\q", L"\\Q", L"\\E", L"\\p", L"\\P", L"\\_", L"\\<", L"\\'", L"\\`", L"\\B",
            L"\\b", L"\\y", L"\\h", L"\\H", L"\\R", L"\\N", L"\\G", L"\\A", L"\\z", L"\\K",
        };
        switch (below(4)) {
        case 0: return L"\\u" + hex(nameUnit(), 4);
        case 1: return L"\\x" + hex(nameUnit() & 0xFF, 2);
        default: {
            std::wstring e = pick(escapes);
            if (!inClass && (e == L"\\b" || e == L"\\B")) e = L"\\w";
            return e;
        }
        }
    }

    std::wstring classAtom() {
        switch (below(6)) {
        case 0: return escape(true);
        case 1: return chance(2) ? L"-" : L"]";
        default: {
            const wchar_t u = nameUnit();
            if (u == L'\\' || u == L']') return std::wstring(L"\\") + u;
            return std::wstring(1, u);
        }
        }
    }

    std::wstring characterClass() {
        if (chance(12)) return chance(2) ? L"[]" : L"[^]";
        std::wstring s = chance(3) ? L"[^" : L"[";
        const size_t items = 1 + below(3);
        for (size_t k = 0; k < items; ++k) {
            if (chance(3)) {
                static const wchar_t* const ranges[] = {L"a-z", L"A-Z", L"0-9", L"K-a", L"A-z", L"\\u4e00-\\u9fa5",
                                                        L"b-c", L"\\d-z", L"a-\\w", L"\\x00-\\x7f", L"_-k"};
                s += pick(ranges);
            } else {
                const std::wstring a = classAtom();
                s += a;
                if (chance(5)) s += L"-" + classAtom();
            }
        }
        return s + L"]";
    }

    std::wstring quantifier() {
        static const wchar_t* const quantifiers[] = {L"*", L"+", L"?", L"{2}", L"{0}", L"{1}", L"{1,}",
                                                     L"{0,2}", L"{2,3}", L"{1,2}", L"{,2}", L"{1", L"{a}"};
        std::wstring q = pick(quantifiers);
        if (chance(3)) q += L"?";
        if (chance(80)) q += pick(quantifiers);  // two in a row: an error, or a literal
        return q;
    }

    std::wstring atom(int depth) {
        const size_t r = below(depth > 3 ? 10 : 16);
        switch (r) {
        case 0: case 1: case 2: case 3: return literal();
        case 4: return L".";
        case 5: return characterClass();
        case 6: return escape(false);
        case 7: return L"\\" + std::to_wstring(1 + below(3));
        case 8: {
            static const wchar_t* const odd[] = {L"{", L"}", L"]", L"{2}", L"(", L")", L"*", L"x{2,}", L"\\"};
            return chance(12) ? pick(odd) : literal();
        }
        case 9: return named ? L"\\k<" + groupName() + L">" : literal();
        case 10: case 11: return L"(" + disjunction(depth + 1) + L")";
        case 12: return L"(?:" + disjunction(depth + 1) + L")";
        case 13: return named ? L"(?<" + groupName() + L">" + disjunction(depth + 1) + L")"
                              : L"(" + disjunction(depth + 1) + L")";
        case 14: {
            static const wchar_t* const looks[] = {L"(?=", L"(?!", L"(?<=", L"(?<!"};
            return pick(looks) + disjunction(depth + 1) + L")";
        }
        default: {
            static const wchar_t* const asserts[] = {L"^", L"$", L"\\b", L"\\B", L"(?=)", L"(?!)"};
            return pick(asserts);
        }
        }
    }

    std::wstring groupName() {
        static const wchar_t* const names[] = {L"n1", L"n2", L"\x540D", L"$_"};
        return pick(names);
    }

    std::wstring term(int depth) {
        std::wstring t = atom(depth);
        if (chance(3)) t += quantifier();
        return t;
    }

    std::wstring alternative(int depth) {
        std::wstring s;
        const size_t terms = below(depth == 0 ? 5 : 4);
        for (size_t k = 0; k < terms; ++k) s += term(depth);
        return s;
    }

    std::wstring disjunction(int depth) {
        std::wstring s = alternative(depth);
        while (chance(depth == 0 ? 3 : 4)) s += L"|" + alternative(depth);
        return s;
    }

    std::wstring replacement() {
        static const wchar_t* const parts[] = {L"$$", L"$&", L"$`", L"$'", L"$1", L"$2", L"$3", L"$01", L"$10",
                                               L"$0", L"$00", L"$9", L"$<n1>", L"$<n2>", L"$<x>", L"$<\x540D>", L"$<", L"$",
                                               L"x", L"_", L"-", L"\x4E2D", L"[", L"]"};
        std::wstring s;
        const size_t n = below(4);
        for (size_t k = 0; k < n; ++k) s += pick(parts);
        return s;
    }
};

// Faults the generator makes seldom or never, one or two of each kind, so
// that node vouches for every line of problemOf's table on every run.
std::vector<Case> faultCases() {
    static const wchar_t* const patterns[] = {
        L"(a", L"a)", L"[a", L"a**", L"(?<=a)+", L"a{3,1}", L"[z-a]", L"a\\", L"(?i)a", L"(?<1>a)",
        L"(?<a>.)\\k", L"(?<a>.)(?<a>.)", L"(?<a>.)\\k<b>", L"(?<a>.)[\\k]", L"(?<a>x)(?<a>",
    };
    std::vector<Case> out;
    for (const wchar_t* p : patterns) {
        Case c;
        c.pattern = p;
        c.name = L"abc";
        out.push_back(c);
    }
    return out;
}

// ---------------------------------------------------------------- exchange with node

std::string units(const std::wstring& s) {
    std::string out;
    char buf[8];
    for (size_t k = 0; k < s.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%x", unsigned(s[k]));
        if (k) out += ',';
        out += buf;
    }
    return out;
}

std::wstring fromUnits(const std::string& field) {
    std::wstring out;
    std::stringstream in(field);
    std::string h;
    while (std::getline(in, h, ','))
        if (!h.empty()) out.push_back(wchar_t(std::stoul(h, nullptr, 16)));
    return out;
}

enum class Verdict { Error, Slow, Result };
struct Reference {
    Verdict verdict = Verdict::Slow;
    std::wstring result;
    std::string message;  // Error: node's words for the fault
};

struct Options {
    std::string node, script, work = "regex_diff_cases";
    uint64_t seed = 1;
    size_t count = 20000;
    size_t longest = 40;  // names of up to 255 units by hand: --longest 255
};

std::vector<Reference> askNode(const Options& o, const std::vector<Case>& cases) {
    const std::string in = o.work + ".in", out = o.work + ".out";
    {
        std::ofstream f(in, std::ios::binary);
        for (const Case& c : cases)
            f << (c.firstOnly ? "" : "g") << (c.ignoreCase ? "i" : "") << '\t' << units(c.pattern) << '\t'
              << units(c.replacement) << '\t' << units(c.name) << '\n';
    }
    std::remove(out.c_str());
    const std::string command = "'" + o.node + "' '" + o.script + "' '" + in + "' '" + out + "'";
    if (std::system(command.c_str()) != 0) {
        std::cerr << "regex_diff: the reference failed: " << command << "\n";
        std::exit(2);
    }
    std::ifstream f(out, std::ios::binary);
    std::vector<Reference> refs;
    std::string line;
    while (std::getline(f, line)) {
        Reference r;
        if (line.size() >= 1 && line[0] == 'E') {
            r.verdict = Verdict::Error;
            r.message = line.size() > 2 ? line.substr(2) : "";
        } else if (line.size() >= 1 && line[0] == 'R') {
            r.verdict = Verdict::Result;
            r.result = fromUnits(line.size() > 2 ? line.substr(2) : "");
        }
        refs.push_back(r);
    }
    if (refs.size() != cases.size()) {
        std::cerr << "regex_diff: the reference answered " << refs.size() << " of " << cases.size() << " cases\n";
        std::exit(2);
    }
    return refs;
}

// ---------------------------------------------------------------- comparison

using zv::ecma::SyntaxProblem;

// The kind each of node's messages names. A lookbehind with a quantifier is
// "Invalid quantifier" to node and nothing to repeat to us; node's messages
// not listed have no kind of ours: Other.
SyntaxProblem problemOf(const std::string& message) {
    static const std::pair<const char*, SyntaxProblem> kinds[] = {
        {"Unterminated group", SyntaxProblem::UnclosedGroup},
        {"Unmatched ')'", SyntaxProblem::UnmatchedParenthesis},
        {"Unterminated character class", SyntaxProblem::UnclosedClass},
        {"Nothing to repeat", SyntaxProblem::NothingToRepeat},
        {"Invalid quantifier", SyntaxProblem::NothingToRepeat},
        {"numbers out of order in {} quantifier", SyntaxProblem::QuantifierOutOfOrder},
        {"Range out of order in character class", SyntaxProblem::ClassRangeOutOfOrder},
        {"\\ at end of pattern", SyntaxProblem::TrailingBackslash},
        {"Invalid group", SyntaxProblem::UnknownGroupKind},
        {"Invalid capture group name", SyntaxProblem::BadGroupName},
        {"Invalid named reference", SyntaxProblem::BadGroupName},
        {"Duplicate capture group name", SyntaxProblem::DuplicateGroupName},
        {"Invalid named capture referenced", SyntaxProblem::UnknownGroupName},
    };
    for (const auto& [words, kind] : kinds)
        if (message == words) return kind;
    return SyntaxProblem::Other;
}

const char* problemName(SyntaxProblem p) {
    static const char* const names[] = {"None", "UnclosedGroup", "UnmatchedParenthesis", "UnclosedClass",
                                        "NothingToRepeat", "QuantifierOutOfOrder", "ClassRangeOutOfOrder",
                                        "TrailingBackslash", "UnknownGroupKind", "BadGroupName",
                                        "DuplicateGroupName", "UnknownGroupName", "TooDeep", "Other"};
    static_assert(sizeof names / sizeof names[0] == size_t(SyntaxProblem::Other) + 1);
    return names[size_t(p)];
}

// Empty when we agree with the reference; otherwise what we did.
std::string disagreement(const Case& c, const Reference& r) {
    if (r.verdict == Verdict::Slow) return {};
    SyntaxProblem why = SyntaxProblem::None;
    const bool refused = zv::ecma::Regex::compile(c.pattern, c.ignoreCase, &why) == nullptr;
    if (r.verdict == Verdict::Error) {
        if (!refused) return "accepted a pattern node refuses";
        if (why == problemOf(r.message)) return {};
        return std::string("refused as ") + problemName(why) + ", node: \"" + r.message + "\"";
    }
    if (refused) return std::string("refused a pattern node accepts (as ") + problemName(why) + ")";
    const std::wstring ours = zv::replaceInName(c.name, {c.pattern, c.replacement, c.ignoreCase, c.firstOnly, true});
    if (ours == r.result) return {};
    return "replaced to [" + units(ours) + "], node [" + units(r.result) + "]";
}

std::vector<Case> smaller(const Case& c) {
    std::vector<Case> out;
    auto without = [&](std::wstring Case::*field) {
        const std::wstring& s = c.*field;
        for (size_t k = 0; k < s.size(); ++k) {
            Case d = c;
            (d.*field).erase(k, 1);
            out.push_back(d);
        }
    };
    without(&Case::pattern);
    without(&Case::name);
    without(&Case::replacement);
    if (c.ignoreCase) {
        Case d = c;
        d.ignoreCase = false;
        out.push_back(d);
    }
    if (!c.firstOnly) {
        Case d = c;
        d.firstOnly = true;
        out.push_back(d);
    }
    return out;
}

Case shrink(const Options& o, Case c) {
    for (int round = 0; round < 200; ++round) {
        const std::vector<Case> candidates = smaller(c);
        if (candidates.empty()) break;
        const std::vector<Reference> refs = askNode(o, candidates);
        bool found = false;
        for (size_t k = 0; k < candidates.size() && !found; ++k) {
            if (!disagreement(candidates[k], refs[k]).empty()) {
                c = candidates[k];
                found = true;
            }
        }
        if (!found) break;
    }
    return c;
}

void print(const Case& c, const std::string& what) {
    std::cout << "DISAGREEMENT: pattern [" << units(c.pattern) << "] replacement [" << units(c.replacement)
              << "] name [" << units(c.name) << "] flags " << (c.firstOnly ? "" : "g") << (c.ignoreCase ? "i" : "")
              << "\n  (units in hex)  ours: " << what << "\n";
    std::string printable;
    for (wchar_t u : c.pattern) printable += (u >= 0x20 && u < 0x7F) ? char(u) : '?';
    std::cout << "  pattern as ASCII: /" << printable << "/\n";
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int k = 1; k + 1 < argc; k += 2) {
        const std::string key = argv[k], value = argv[k + 1];
        if (key == "--node") o.node = value;
        else if (key == "--script") o.script = value;
        else if (key == "--seed") o.seed = std::stoull(value);
        else if (key == "--count") o.count = std::stoull(value);
        else if (key == "--work") o.work = value;
        else if (key == "--longest") o.longest = std::max<size_t>(std::stoull(value), 14);
        else {
            std::cerr << "regex_diff: unknown option " << key << "\n";
            return 2;
        }
    }
    if (o.node.empty() || o.script.empty()) {
        std::cerr << "usage: regex_diff --node NODE --script reference.js [--seed S] [--count N] [--longest UNITS] [--work PREFIX]\n";
        return 2;
    }

    Generator gen(o.seed, o.longest);
    std::vector<Case> cases;
    cases.reserve(o.count);
    for (size_t k = 0; k < o.count; ++k) cases.push_back(gen.next());
    for (const Case& c : faultCases()) cases.push_back(c);
    const std::vector<Reference> refs = askNode(o, cases);

    size_t errors = 0, slow = 0, compared = 0, failed = 0;
    std::map<std::string, size_t> errorsByMessage;
    for (size_t k = 0; k < cases.size(); ++k) {
        if (refs[k].verdict == Verdict::Slow) {
            ++slow;
            continue;
        }
        (refs[k].verdict == Verdict::Error ? errors : compared)++;
        if (refs[k].verdict == Verdict::Error) ++errorsByMessage[refs[k].message];
        const std::string what = disagreement(cases[k], refs[k]);
        if (what.empty()) continue;
        if (++failed > 10) continue;  // print the first few, shrunk
        std::cout << "case " << k << ":\n";
        print(cases[k], what);
        const Case small = shrink(o, cases[k]);
        const std::vector<Reference> again = askNode(o, {small});
        std::cout << "shrunk to:\n";
        print(small, disagreement(small, again[0]));
    }
    std::cout << "syntax errors by node's message:";
    for (const auto& [message, count] : errorsByMessage) std::cout << " \"" << message << "\" " << count << ";";
    std::cout << "\n";
    std::cout << "regex_diff: seed " << o.seed << ", " << o.count << " cases and " << cases.size() - o.count
              << " fixed faults: " << compared
              << " replaced, " << errors << " syntax errors, " << slow << " left out (node over 10 ms), "
              << failed << " disagreements\n";
    return failed == 0 ? 0 : 1;
}
