// A backtracking matcher for ECMAScript regular expressions without the u
// flag (the grammar of its Annex B, which is what browsers and node accept).
//
// A pattern is parsed into a small tree, then compiled to instructions that
// run on an explicit backtrack stack: no pattern can recurse on the native
// stack while matching, and the parser refuses groups nested deeper than
// kMaxNesting. Every instruction and every undone choice is one step.
//
// What is where, in order:
//   case folding          the Canonicalize table, and the units that fold together
//   sets of units         ranges of units, class escapes, a class closed under folding
//   the tree              what the parser builds
//   the parser            pattern -> tree (Annex B grammar; throws SyntaxError with
//                         the SyntaxProblem found first)
//   instructions          the opcodes, their operands, and the compiled Program
//   remembered failures   when a loop may remember where everything after it failed:
//                         the rules, and the pass that withdraws it from loops that
//                         back-references make unsafe
//   the compiler          tree -> instructions
//   the matcher           runs the instructions at one start position: the frames
//                         of its backtrack stack, one function per instruction
//                         that needs more than a line, and backtracking
//   what a match needs    after compiling: the unit every match starts with, and
//                         per instruction the literals and ends still needed
//   Regex                 compile() and search(), the public face
#include "engine/ecma_regex.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>

namespace zv::ecma {

namespace {

#include "engine/ecma_regex_tables.inc"

using Unit = uint32_t;  // one UTF-16 unit (wchar_t is wider on Linux)
constexpr Unit kLastUnit = 0xFFFF;
constexpr int32_t kInfinite = -1;

// ---------------------------------------------------------------- case folding

struct CaseTables {
    std::vector<uint16_t> canon;                // Canonicalize of every unit
    std::vector<std::vector<uint16_t>> shared;  // units that fold together, two or more each
};

const CaseTables& caseTables() {
    static const CaseTables tables = [] {
        CaseTables t;
        t.canon.resize(0x10000);
        for (Unit c = 0; c <= kLastUnit; ++c) t.canon[c] = uint16_t(c);
        std::map<uint16_t, std::vector<uint16_t>> byCanon;
        for (const auto& pair : kCanonicalPairs) {
            t.canon[pair[0]] = pair[1];
            byCanon[pair[1]].push_back(pair[0]);
        }
        for (auto& [k, members] : byCanon) {
            if (t.canon[k] == k) members.push_back(k);
            if (members.size() > 1) t.shared.push_back(members);
        }
        return t;
    }();
    return tables;
}

// ---------------------------------------------------------------- sets of units

struct CharSet {
    std::vector<std::pair<Unit, Unit>> ranges;  // sorted, disjoint, inclusive
    uint64_t ascii[2] = {0, 0};

    bool empty() const { return ranges.empty(); }

    bool contains(Unit c) const {
        if (c < 128) return (ascii[c >> 6] >> (c & 63)) & 1;
        auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                   [](Unit v, const std::pair<Unit, Unit>& r) { return v < r.first; });
        return it != ranges.begin() && c <= std::prev(it)->second;
    }
};

using Ranges = std::vector<std::pair<Unit, Unit>>;

Ranges normalized(Ranges r) {
    std::sort(r.begin(), r.end());
    Ranges out;
    for (const auto& x : r) {
        if (!out.empty() && x.first <= out.back().second + 1)
            out.back().second = std::max(out.back().second, x.second);
        else
            out.push_back(x);
    }
    return out;
}

// Everything up to the largest value a unit can hold here.
constexpr Unit kTop = 0x7FFFFFFF;

Ranges complement(const Ranges& in) {
    Ranges r = normalized(in), out;
    Unit next = 0;
    for (const auto& x : r) {
        if (x.first > next) out.push_back({next, x.first - 1});
        next = x.second + 1;
    }
    if (next <= kTop) out.push_back({next, kTop});
    return out;
}

// The units that match `in` under ignore case: those whose canonical form is
// the canonical form of a member (ECMAScript's CharacterSetMatcher).
Ranges caseClosure(const Ranges& in) {
    const Ranges r = normalized(in);
    std::vector<uint64_t> bits(0x10000 / 64, 0);
    Ranges above;
    for (const auto& x : r) {
        for (Unit c = x.first; c <= std::min(x.second, kLastUnit); ++c) bits[c >> 6] |= uint64_t(1) << (c & 63);
        if (x.second > kLastUnit) above.push_back({std::max(x.first, kLastUnit + 1), x.second});
    }
    auto has = [&](Unit c) { return (bits[c >> 6] >> (c & 63)) & 1; };
    std::vector<uint16_t> add;
    for (const auto& members : caseTables().shared) {
        bool any = false;
        for (uint16_t m : members) any = any || has(m);
        if (any) add.insert(add.end(), members.begin(), members.end());
    }
    for (uint16_t m : add) bits[m >> 6] |= uint64_t(1) << (m & 63);
    Ranges out;
    for (Unit c = 0; c <= kLastUnit; ++c) {
        if (!has(c)) continue;
        Unit e = c;
        while (e < kLastUnit && has(e + 1)) ++e;
        out.push_back({c, e});
        c = e;
    }
    out.insert(out.end(), above.begin(), above.end());
    return normalized(out);
}

CharSet makeSet(const Ranges& r) {
    CharSet s;
    s.ranges = normalized(r);
    for (const auto& x : s.ranges)
        for (Unit c = x.first; c <= x.second && c < 128; ++c) s.ascii[c >> 6] |= uint64_t(1) << (c & 63);
    return s;
}

Ranges digitRanges() { return {{'0', '9'}}; }
Ranges wordRanges() { return {{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}}; }
Ranges spaceRanges() {
    Ranges r;
    for (const auto& x : kSpaceRanges) r.push_back({x[0], x[1]});
    return r;
}
Ranges dotRanges() { return complement({{0x0A, 0x0A}, {0x0D, 0x0D}, {0x2028, 0x2029}}); }

bool isWordUnit(Unit c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// ---------------------------------------------------------------- the tree

enum class Kind { Empty, Char, Set, Seq, Alt, Group, Look, Quant, BackRef, Start, End, WordB, NotWordB };

struct Node {
    Kind kind = Kind::Empty;
    Unit ch = 0;
    int set = -1;
    int group = 0;                 // Group: its number; BackRef: the group referred to
    std::wstring name;             // BackRef by name, resolved after parsing
    bool negate = false, behind = false, greedy = true;
    int32_t min = 0, max = kInfinite;
    int firstGroup = 0, groupSpan = 0;  // the groups inside (Quant, Look)
    std::vector<int> kids;
};

// Thrown by the parser only; compile() turns it into null and the problem.
struct SyntaxError {
    SyntaxProblem problem;
};

// ---------------------------------------------------------------- the parser

class Parser {
public:
    Parser(const std::wstring& pattern, bool ignoreCase, std::vector<Node>& nodes, std::vector<CharSet>& sets,
           std::vector<std::pair<std::wstring, int>>& names)
        : p(pattern), n(pattern.size()), ignoreCase(ignoreCase), nodes(nodes), sets(sets), names(names) {}

    int parse() {
        prescan();
        const int root = disjunction();
        if (i != n) throw SyntaxError{SyntaxProblem::UnmatchedParenthesis};
        for (Node& node : nodes) {
            if (node.kind != Kind::BackRef || node.name.empty()) continue;
            auto it = std::find_if(names.begin(), names.end(), [&](const auto& e) { return e.first == node.name; });
            if (it == names.end()) throw SyntaxError{SyntaxProblem::UnknownGroupName};
            node.group = it->second;
        }
        return root;
    }

    int groups() const { return nextGroup - 1; }

private:
    const std::wstring& p;
    size_t n;
    size_t i = 0;
    bool ignoreCase;
    std::vector<Node>& nodes;
    std::vector<CharSet>& sets;
    std::vector<std::pair<std::wstring, int>>& names;
    int totalGroups = 0;
    bool named = false;  // the pattern names a group: \k is then a reference
    int nextGroup = 1;
    int depth = 0;
    std::vector<size_t> closedNames;  // entries of names whose groups have closed

    Unit at(size_t k) const { return k < n ? Unit(p[k]) : Unit(0xFFFFFFFF); }

    int add(Node node) {
        nodes.push_back(std::move(node));
        return int(nodes.size() - 1);
    }

    // The number of capturing groups and whether any is named must be known
    // before parsing: "\10" is a reference only if there are ten groups.
    void prescan() {
        for (size_t k = 0; k < n; ++k) {
            if (p[k] == L'\\') {
                ++k;
            } else if (p[k] == L'[') {
                for (++k; k < n && p[k] != L']'; ++k)
                    if (p[k] == L'\\') ++k;
            } else if (p[k] == L'(') {
                if (at(k + 1) != '?') {
                    ++totalGroups;
                } else if (at(k + 2) == '<' && at(k + 3) != '=' && at(k + 3) != '!') {
                    ++totalGroups;
                    named = true;
                }
            }
        }
    }

    int disjunction() {
        std::vector<int> alts{alternative()};
        while (at(i) == '|') {
            ++i;
            alts.push_back(alternative());
        }
        if (alts.size() == 1) return alts[0];
        Node node;
        node.kind = Kind::Alt;
        node.kids = std::move(alts);
        return add(std::move(node));
    }

    int alternative() {
        Node seq;
        seq.kind = Kind::Seq;
        while (i < n && p[i] != L'|' && p[i] != L')') seq.kids.push_back(term());
        if (seq.kids.size() == 1) return seq.kids[0];
        return add(std::move(seq));
    }

    int simple(Kind kind) {
        Node node;
        node.kind = kind;
        return add(std::move(node));
    }

    int charNode(Unit c) {
        Node node;
        node.kind = Kind::Char;
        node.ch = c;
        return add(std::move(node));
    }

    int setNode(const Ranges& r, bool fold) {
        sets.push_back(makeSet(fold && ignoreCase ? caseClosure(r) : r));
        Node node;
        node.kind = Kind::Set;
        node.set = int(sets.size() - 1);
        return add(std::move(node));
    }

    static bool isDigit(Unit c) { return c >= '0' && c <= '9'; }
    static bool isOctal(Unit c) { return c >= '0' && c <= '7'; }
    static bool isAsciiLetter(Unit c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static int hexValue(Unit c) {
        if (c >= '0' && c <= '9') return int(c - '0');
        if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
        if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
        return -1;
    }

    // A decimal number at i, saturating; i moves past it.
    int32_t number() {
        int64_t v = 0;
        while (isDigit(at(i))) {
            v = std::min<int64_t>(v * 10 + (at(i) - '0'), INT32_MAX);
            ++i;
        }
        return int32_t(v);
    }

    // {n}, {n,} or {n,m} at i: its bounds and where it ends, without moving.
    std::optional<std::pair<int32_t, int32_t>> braced(size_t& end) {
        if (at(i) != '{' || !isDigit(at(i + 1))) return std::nullopt;
        const size_t saved = i;
        ++i;
        const int32_t lo = number();
        int32_t hi = lo;
        if (at(i) == ',') {
            ++i;
            hi = isDigit(at(i)) ? number() : kInfinite;
        }
        const bool ok = at(i) == '}';
        end = i + 1;
        i = saved;
        if (!ok) return std::nullopt;
        return std::make_pair(lo, hi);
    }

    // A legacy octal escape: up to three digits, at most 0377.
    Unit octal() {
        const Unit first = at(i) - '0';
        Unit v = first;
        ++i;
        if (isOctal(at(i))) {
            v = v * 8 + (at(i) - '0');
            ++i;
            if (first <= 3 && isOctal(at(i))) {
                v = v * 8 + (at(i) - '0');
                ++i;
            }
        }
        return v;
    }

    // The escapes a class and an atom share, at i (just past the backslash).
    Unit characterEscape() {
        const Unit c = at(i);
        switch (c) {
        case 'f': ++i; return 0x0C;
        case 'n': ++i; return 0x0A;
        case 'r': ++i; return 0x0D;
        case 't': ++i; return 0x09;
        case 'v': ++i; return 0x0B;
        case 'x':
            if (hexValue(at(i + 1)) >= 0 && hexValue(at(i + 2)) >= 0) {
                const Unit v = Unit(hexValue(at(i + 1)) * 16 + hexValue(at(i + 2)));
                i += 3;
                return v;
            }
            ++i;
            return 'x';
        case 'u':
            if (hexValue(at(i + 1)) >= 0 && hexValue(at(i + 2)) >= 0 && hexValue(at(i + 3)) >= 0 &&
                hexValue(at(i + 4)) >= 0) {
                Unit v = 0;
                for (size_t k = 1; k <= 4; ++k) v = v * 16 + Unit(hexValue(at(i + k)));
                i += 5;
                return v;
            }
            ++i;
            return 'u';
        default:
            if (isOctal(c)) return octal();
            if (c == 'k' && named) throw SyntaxError{SyntaxProblem::Other};  // [\k] once groups are named
            ++i;
            return c;  // an identity escape: the unit itself
        }
    }

    // \d \D \s \S \w \W at i, if that is what stands there.
    std::optional<Ranges> classEscape() {
        switch (at(i)) {
        case 'd': ++i; return digitRanges();
        case 'D': ++i; return complement(digitRanges());
        case 's': ++i; return spaceRanges();
        case 'S': ++i; return complement(spaceRanges());
        case 'w': ++i; return wordRanges();
        case 'W': ++i; return complement(wordRanges());
        default: return std::nullopt;
        }
    }

    int term() {
        const Unit c = at(i);
        const int groupsBefore = nextGroup;
        int atom;
        switch (c) {
        case '^': ++i; return simple(Kind::Start);
        case '$': ++i; return simple(Kind::End);
        case '*':
        case '+':
        case '?': throw SyntaxError{SyntaxProblem::NothingToRepeat};
        case '{': {
            size_t end;
            if (braced(end)) throw SyntaxError{SyntaxProblem::NothingToRepeat};
            ++i;
            atom = charNode('{');
            break;
        }
        case '.': ++i; atom = setNode(dotRanges(), false); break;
        case '[': atom = characterClass(); break;
        case '(': {
            const Unit q = at(i + 1), r = at(i + 2);
            if (q == '?' && r == '<' && (at(i + 3) == '=' || at(i + 3) == '!')) {
                return look(true, at(i + 3) == '!', 4);  // a lookbehind takes no quantifier
            }
            if (q == '?' && (r == '=' || r == '!')) {
                atom = look(false, r == '!', 3);
            } else {
                atom = group();
            }
            break;
        }
        case '\\': {
            const Unit e = at(i + 1);
            if (e == 'b' || e == 'B') {
                i += 2;
                return simple(e == 'b' ? Kind::WordB : Kind::NotWordB);
            }
            atom = atomEscape();
            break;
        }
        default: ++i; atom = charNode(c); break;
        }
        return quantified(atom, groupsBefore);
    }

    int quantified(int atom, int groupsBefore) {
        int32_t lo, hi;
        const Unit c = at(i);
        if (c == '*') {
            lo = 0, hi = kInfinite, ++i;
        } else if (c == '+') {
            lo = 1, hi = kInfinite, ++i;
        } else if (c == '?') {
            lo = 0, hi = 1, ++i;
        } else {
            size_t end;
            const auto b = braced(end);
            if (!b) return atom;
            lo = b->first, hi = b->second;
            i = end;
            if (hi != kInfinite && lo > hi) throw SyntaxError{SyntaxProblem::QuantifierOutOfOrder};
        }
        Node node;
        node.kind = Kind::Quant;
        node.min = lo;
        node.max = hi;
        if (at(i) == '?') {
            node.greedy = false;
            ++i;
        }
        node.firstGroup = groupsBefore;
        node.groupSpan = nextGroup - groupsBefore;
        node.kids = {atom};
        return add(std::move(node));
    }

    void enter() {
        if (++depth > Regex::kMaxNesting) throw SyntaxError{SyntaxProblem::TooDeep};
    }

    int groupBody() {
        const int body = disjunction();
        if (at(i) != ')') throw SyntaxError{SyntaxProblem::UnclosedGroup};
        ++i;
        --depth;
        return body;
    }

    int look(bool behind, bool negate, size_t skip) {
        enter();
        i += skip;
        Node node;
        node.kind = Kind::Look;
        node.behind = behind;
        node.negate = negate;
        node.firstGroup = nextGroup;
        node.kids = {groupBody()};
        node.groupSpan = nextGroup - node.firstGroup;
        return add(std::move(node));
    }

    template <size_t N>
    static bool inTable(const char16_t (&table)[N][2], Unit c) {
        for (const auto& r : table)
            if (c >= r[0] && c <= r[1]) return true;
        return false;
    }

    // A group name after '<', up to and past the '>': an identifier of the
    // Basic Multilingual Plane. Escapes and astral characters in names are
    // refused.
    std::wstring groupName() {
        std::wstring name;
        while (at(i) != '>') {
            const Unit c = at(i);
            if (!(name.empty() ? inTable(kNameStartRanges, c) : inTable(kNamePartRanges, c)))
                throw SyntaxError{SyntaxProblem::BadGroupName};
            name.push_back(wchar_t(c));
            ++i;
        }
        ++i;
        if (name.empty()) throw SyntaxError{SyntaxProblem::BadGroupName};
        return name;
    }

    int group() {
        enter();
        ++i;
        Node node;
        constexpr size_t kUnnamed = SIZE_MAX;
        size_t nameEntry = kUnnamed;  // its entry in names
        if (at(i) == '?') {
            if (at(i + 1) == ':') {
                i += 2;
                return groupBody();
            }
            if (at(i + 1) != '<') throw SyntaxError{SyntaxProblem::UnknownGroupKind};
            i += 2;
            nameEntry = names.size();
            names.push_back({groupName(), nextGroup});
        }
        node.kind = Kind::Group;
        node.group = nextGroup++;
        node.kids = {groupBody()};
        if (nameEntry != kUnnamed) closeName(nameEntry);
        return add(std::move(node));
    }

    // A name counts as taken once its group closes, as ECMAScript engines
    // see it: "(?<a>x)(?<a>" lacks a ')' before it repeats a name.
    void closeName(size_t k) {
        for (size_t other : closedNames)
            if (names[other].first == names[k].first) throw SyntaxError{SyntaxProblem::DuplicateGroupName};
        closedNames.push_back(k);
    }

    int atomEscape() {
        ++i;  // the backslash
        const Unit c = at(i);
        if (i >= n) throw SyntaxError{SyntaxProblem::TrailingBackslash};
        if (auto r = classEscape()) return setNode(*r, true);
        if (c >= '1' && c <= '9') {
            const size_t start = i;
            const int32_t v = number();
            if (v <= totalGroups) {
                Node node;
                node.kind = Kind::BackRef;
                node.group = v;
                return add(std::move(node));
            }
            i = start;
            if (c >= '8') {
                ++i;
                return charNode(c);
            }
            return charNode(octal());
        }
        if (c == '0' && !isDigit(at(i + 1))) {
            ++i;
            return charNode(0);
        }
        if (c == 'k' && named) {
            if (at(i + 1) != '<') throw SyntaxError{SyntaxProblem::BadGroupName};
            i += 2;
            Node node;
            node.kind = Kind::BackRef;
            node.name = groupName();
            return add(std::move(node));
        }
        if (c == 'c') {
            if (isAsciiLetter(at(i + 1))) {
                i += 2;
                return charNode(at(i - 1) % 32);
            }
            return charNode('\\');  // "\c" with no letter: a backslash, then 'c'
        }
        return charNode(characterEscape());
    }

    // One member of a class: a unit, or a set for a class escape.
    struct ClassAtom {
        std::optional<Ranges> set;
        Unit unit = 0;
    };

    ClassAtom classAtom() {
        ClassAtom a;
        if (at(i) != '\\') {
            a.unit = at(i++);
            return a;
        }
        ++i;
        if (i >= n) throw SyntaxError{SyntaxProblem::TrailingBackslash};
        const Unit c = at(i);
        if (c == 'b') {
            ++i;
            a.unit = 0x08;
        } else if (c == 'c') {
            const Unit d = at(i + 1);
            if (isAsciiLetter(d) || isDigit(d) || d == '_') {
                i += 2;
                a.unit = d % 32;
            } else {
                a.unit = '\\';
            }
        } else if (auto r = classEscape()) {
            a.set = std::move(r);
        } else {
            a.unit = characterEscape();
        }
        return a;
    }

    int characterClass() {
        ++i;
        bool negate = false;
        if (at(i) == '^') {
            negate = true;
            ++i;
        }
        Ranges members;
        auto addAtom = [&](const ClassAtom& a) {
            if (a.set)
                members.insert(members.end(), a.set->begin(), a.set->end());
            else
                members.push_back({a.unit, a.unit});
        };
        for (;;) {
            if (i >= n) throw SyntaxError{SyntaxProblem::UnclosedClass};
            if (p[i] == L']') {
                ++i;
                break;
            }
            const ClassAtom first = classAtom();
            if (at(i) == '-' && i + 1 < n && p[i + 1] != L']') {
                ++i;
                const ClassAtom last = classAtom();
                if (first.set || last.set) {
                    addAtom(first);
                    members.push_back({'-', '-'});
                    addAtom(last);
                } else {
                    if (first.unit > last.unit) throw SyntaxError{SyntaxProblem::ClassRangeOutOfOrder};
                    members.push_back({first.unit, last.unit});
                }
            } else {
                addAtom(first);
            }
        }
        Ranges r = ignoreCase ? caseClosure(members) : normalized(members);
        if (negate) r = complement(r);
        sets.push_back(makeSet(r));
        Node node;
        node.kind = Kind::Set;
        node.set = int(sets.size() - 1);
        return add(std::move(node));
    }
};

// ---------------------------------------------------------------- instructions
//
// Positions are between units, 0 to the text's length. An instruction that
// reads goes rightwards, or leftwards when `back` is set (inside a
// lookbehind). "Registers" are the matcher's scratch integers (group starts,
// loop counters, stack depths); each instruction that needs one is given its
// own at compile time. After each instruction the next one runs unless it
// says where to go; one that fails backtracks.

enum class Op : uint8_t {
    // Read one unit. a: the unit (Char), its canonical form under ignore case
    // (CharFold, compared with the text unit's), or the index of a set in
    // Program::sets (Set).
    Char,
    CharFold,
    Set,
    // Go to a; should that fail, go to b from the same position (a Choice frame).
    Split,
    // Go to a.
    Jump,
    // A capturing group opens. a: the register that keeps the position.
    Open,
    // It closes. a: the group's number, b: the register its Open set. With
    // `back` the body was read leftwards: the register holds the group's end.
    Close,
    // Before a loop. a: its counter register, set to 0.
    RepInit,
    // A loop's decision point, before each turn. a: counter register, b: min,
    // c: max (kInfinite for none), d: first instruction of the body (its
    // IterStart), e: first instruction after the loop. Under min it takes
    // another turn; at max it leaves; between, it takes a turn and keeps
    // leaving as the choice (`greedy`), or the other way round. memo: its
    // slot of remembered failures, or -1 (see "remembered failures").
    RepLoop,
    // A turn begins. a: register for the position it begins at, b: the first
    // group inside the body, c: how many groups; those captures are cleared.
    IterStart,
    // A turn ends. a: the counter, b: the IterStart's position register, c:
    // min, d: the RepLoop to go back to. A turn taken once the minimum was
    // reached fails if it read nothing, so an empty body cannot turn for ever.
    IterEnd,
    // One unit repeated, without a loop: reads as many as it can (`greedy`) or
    // must, and leaves a Greedy or Lazy frame to give back or take more.
    // a: kind of the unit's test (0 Char, 1 CharFold, 2 Set), b: its value
    // (as a of that instruction), c: min, d: max (kInfinite for none).
    RepSimple,
    // What group a took, again (folded under ignore case; empty when the
    // group took no part). With `back`, read leftwards.
    BackRef,
    // ^ and $ (no m flag: the start and end of the text), \b and \B.
    AssertStart,
    AssertEnd,
    WordB,
    NotWordB,
    // A lookaround begins (`negate` for (?! and (?<!); its body's reading
    // instructions carry `back` for a lookbehind). a: register for the stack
    // depth of its Marker frame, b: the first group inside, c: how many
    // groups, d: the instruction just past its LookEnd, where a negative one
    // goes on when its body fails.
    LookStart,
    // The body got through. a: the LookStart's depth register; the stack is
    // cut back to where it stood before the Marker. A positive lookaround goes
    // on from where it began; a negative one fails (`negate`).
    LookEnd,
    // The whole pattern matched.
    Match,
};

struct Inst {
    Op op;
    bool back = false;     // reads leftwards: Char, CharFold, Set, RepSimple, BackRef, Close
    bool greedy = true;    // RepLoop, RepSimple
    bool negate = false;   // LookStart, LookEnd
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0;  // operands, as Op tells for each
    int32_t memo = -1;     // RepLoop: its slot of remembered failures, or -1
};

}  // namespace

struct Program {
    std::vector<Inst> code;
    std::vector<CharSet> sets;
    std::vector<std::pair<std::wstring, int>> names;
    int groups = 0;
    int registers = 0;
    bool anchored = false;   // starts with ^: only position 0 can match
    int filter = -1;         // an instruction every match starts by matching one unit with
    int memoSlots = 0;       // loops whose failures are remembered (see "remembered failures")
    const uint16_t* canon = nullptr;
    // Per instruction, what every way from there to a match still needs, as
    // a mask: bit k < kAtEnd for literal unit `literals[k]` read at or after
    // the position (or, inside a lookbehind, before it); kAtEnd for standing
    // at the end, reached by reading leftwards only; kAtStart the same for
    // the start, reading rightwards only.
    struct Literal {
        Unit unit;
        bool behind;
    };
    static constexpr int kAtEnd = 62, kAtStart = 63;
    std::vector<uint64_t> needs;
    std::vector<Literal> literals;
    uint64_t asciiLiterals[2][128] = {};  // [behind][unit]: the bits of the ASCII literals
    bool wideLiterals = false;            // a literal above ASCII
    bool literalsBehind = false;          // a literal read leftwards
};

namespace {

// ---------------------------------------------------------------- remembered failures
//
// A pattern such as (a*)*b on a long run of a's reaches the same loop at the
// same position in more ways than any budget has steps, and the rest fails
// the same way each time. So a loop with a memo slot (RepLoop::memo >= 0)
// remembers the positions at which it decided, past its minimum, and
// everything that followed the decision failed; standing there again, it
// fails at once. A search keeps these across its start positions (only
// Match reads where it began, to write it out). This is sound only if what
// follows such a decision succeeds or fails by the position alone, which
// these rules make true:
//
//  1. Only past the minimum. Under it the loop must take a turn, and the
//     check is not made. Past it the counter is read again only to see that
//     it is past the minimum (IterEnd), which stays true.
//  2. Only unbounded loops: with a maximum the counter decides whether
//     another turn may come.
//  3. Only outermost loops: none encloses it, so what follows is the code
//     from it onwards and never a later turn of an outer loop, whose counter
//     and positions differ from one visit to the next. Inside a lookaround
//     this counts within its body (Compiler::loops starts again at 0 there):
//     the body is tried on its own and cut away once it gets through, so
//     "everything that followed failed" means "the body cannot get through
//     from here", however the lookaround was reached.
//  4. No back-reference can read a capture that differs between visits:
//     besides the position, captures are the one thing that may, and only a
//     back-reference reads them. dropUnsafeMemos withdraws the slot of a
//     loop with a back-reference in the code that can follow it (to the end
//     of the pattern, or of the lookaround it is in), unless the reference
//     and its group are both inside the loop's body: each turn begins with
//     the body's groups cleared (IterStart).
//  5. Only failures are recorded: the Memo frame lies below the loop's
//     Choice, so it is undone only after both ways on, and everything after
//     them, have failed. A lookaround that cuts the stack drops it
//     unrecorded, and a spent budget ends the search before it is undone.
//
// Slots are given by Compiler::emitLoop (rules 1 to 3), checked by
// dropUnsafeMemos (rule 4), and used by the matcher: Matcher::decideLoop
// checks and pushes, Matcher::backtrack records (rule 5), Matcher::failed
// holds them.

// Where the code that can run after the instruction at `pc` ends: at the
// LookEnd of the innermost lookaround around it, or at the end of the program.
int32_t endOfWhatFollows(const Program& prog, int32_t pc) {
    for (int32_t s = pc - 1; s >= 0; --s) {
        const Inst& look = prog.code[size_t(s)];
        if (look.op == Op::LookStart && look.d > pc) return look.d - 1;  // d: just past its LookEnd
    }
    return int32_t(prog.code.size());
}

// Rule 4: a back-reference that can run after a loop with a slot takes the
// slot away, unless it and its group are both in the loop's body.
void dropUnsafeMemos(Program& prog) {
    const int32_t size = int32_t(prog.code.size());
    for (int32_t l = 0; l < size; ++l) {
        Inst& loop = prog.code[size_t(l)];
        if (loop.op != Op::RepLoop || loop.memo < 0) continue;
        const int32_t end = endOfWhatFollows(prog, l);
        const Inst& turn = prog.code[size_t(loop.d)];  // the IterStart
        for (int32_t pc = l + 1; pc < end; ++pc) {
            const Inst& in = prog.code[size_t(pc)];
            if (in.op != Op::BackRef) continue;
            const bool inside = pc > loop.d && pc < loop.e && in.a >= turn.b && in.a < turn.b + turn.c;
            if (!inside) loop.memo = -1;
        }
    }
}

// ---------------------------------------------------------------- the compiler

class Compiler {
public:
    Compiler(Program& prog, const std::vector<Node>& nodes) : prog(prog), nodes(nodes) {}

    // Appends the instructions of node `index`; `back`: inside a lookbehind,
    // where everything reads leftwards.
    void emitNode(int index, bool back) {
        const Node& node = nodes[size_t(index)];
        switch (node.kind) {
        case Kind::Empty: break;
        case Kind::Char:
        case Kind::Set: emitUnit(node, back); break;
        case Kind::Seq: emitSequence(node, back); break;
        case Kind::Alt: emitAlternatives(node, back); break;
        case Kind::Group: emitGroup(node, back); break;
        case Kind::Look: emitLook(node); break;
        case Kind::Quant: emitQuant(node, back); break;
        case Kind::BackRef: emitBackRef(node, back); break;
        case Kind::Start: emit({Op::AssertStart}); break;
        case Kind::End: emit({Op::AssertEnd}); break;
        case Kind::WordB: emit({Op::WordB}); break;
        case Kind::NotWordB: emit({Op::NotWordB}); break;
        }
    }

    int32_t here() const { return int32_t(prog.code.size()); }

private:
    Program& prog;
    const std::vector<Node>& nodes;
    int loops = 0;  // loops around what is being emitted, within its lookaround if any

    size_t emit(Inst inst) {
        prog.code.push_back(inst);
        return prog.code.size() - 1;
    }

    int newRegister() { return prog.registers++; }

    // The matcher of one unit: its kind and value as RepSimple holds them.
    std::pair<int32_t, int32_t> unitMatcher(const Node& node) const {
        if (node.kind == Kind::Set) return {2, node.set};
        if (prog.canon) return {1, canonOf(node.ch)};
        return {0, int32_t(node.ch)};
    }

    int32_t canonOf(Unit c) const { return int32_t(c <= kLastUnit ? prog.canon[c] : c); }

    void emitUnit(const Node& node, bool back) {
        const auto [kind, value] = unitMatcher(node);
        Inst inst{kind == 0 ? Op::Char : kind == 1 ? Op::CharFold : Op::Set};
        inst.a = value;
        inst.back = back;
        emit(inst);
    }

    // Read leftwards, a sequence is read from its last term to its first.
    void emitSequence(const Node& node, bool back) {
        if (back) {
            for (auto it = node.kids.rbegin(); it != node.kids.rend(); ++it) emitNode(*it, back);
        } else {
            for (int kid : node.kids) emitNode(kid, back);
        }
    }

    // Each alternative but the last: a Split to it, with the next one as the
    // fallback, and a Jump past the rest once it got through.
    void emitAlternatives(const Node& node, bool back) {
        std::vector<size_t> jumpsToEnd;
        const size_t last = node.kids.size() - 1;  // an Alt has two or more
        for (size_t k = 0; k < last; ++k) {
            const size_t split = emit({Op::Split});
            prog.code[split].a = here();
            emitNode(node.kids[k], back);
            jumpsToEnd.push_back(emit({Op::Jump}));
            prog.code[split].b = here();
        }
        emitNode(node.kids[last], back);
        for (size_t j : jumpsToEnd) prog.code[j].a = here();
    }

    void emitGroup(const Node& node, bool back) {
        const int reg = newRegister();
        Inst open{Op::Open};
        open.a = reg;
        emit(open);
        emitNode(node.kids[0], back);
        Inst close{Op::Close};
        close.a = node.group;
        close.b = reg;
        close.back = back;
        emit(close);
    }

    // The body reads in the lookaround's own direction, whatever surrounds it.
    void emitLook(const Node& node) {
        Inst start{Op::LookStart};
        start.a = newRegister();
        start.b = node.firstGroup;
        start.c = node.groupSpan;
        start.negate = node.negate;
        const size_t s = emit(start);
        // The body is tried on its own: once it gets through, the frames
        // it left are cut away, so what lies beyond it never backtracks
        // into it. Its loops are outermost as far as the body goes (rule 3
        // of "remembered failures").
        const int outer = loops;
        loops = 0;
        emitNode(node.kids[0], node.behind);
        loops = outer;
        Inst end{Op::LookEnd};
        end.a = start.a;
        end.negate = node.negate;
        emit(end);
        prog.code[s].d = here();
    }

    void emitBackRef(const Node& node, bool back) {
        Inst inst{Op::BackRef};
        inst.a = node.group;
        inst.back = back;
        emit(inst);
    }

    void emitQuant(const Node& node, bool back) {
        if (node.max == 0) return;  // matches nothing, resets nothing
        const Node& kid = nodes[size_t(node.kids[0])];
        if (node.min == 1 && node.max == 1) {
            emitNode(node.kids[0], back);
        } else if (kid.kind == Kind::Char || kid.kind == Kind::Set) {
            emitRepeatedUnit(node, kid, back);
        } else {
            emitLoop(node, back);
        }
    }

    // x*, [a-z]{2,} and the like: one RepSimple, with no turns to count.
    void emitRepeatedUnit(const Node& node, const Node& unit, bool back) {
        const auto [kind, value] = unitMatcher(unit);
        Inst inst{Op::RepSimple};
        inst.a = kind;
        inst.b = value;
        inst.c = node.min;
        inst.d = node.max;
        inst.greedy = node.greedy;
        inst.back = back;
        emit(inst);
    }

    // Any other repeat: RepInit, then RepLoop deciding before each turn,
    // IterStart, the body, and IterEnd going back to the RepLoop.
    void emitLoop(const Node& node, bool back) {
        const int counter = newRegister(), position = newRegister();
        Inst init{Op::RepInit};
        init.a = counter;
        emit(init);
        Inst loop{Op::RepLoop};
        loop.a = counter;
        loop.b = node.min;
        loop.c = node.max;
        loop.greedy = node.greedy;
        // Outermost and unbounded: rules 2 and 3 of "remembered failures";
        // dropUnsafeMemos may take the slot back.
        if (loops == 0 && node.max == kInfinite) loop.memo = prog.memoSlots++;
        const size_t l = emit(loop);
        prog.code[l].d = here();
        Inst iter{Op::IterStart};
        iter.a = position;
        iter.b = node.firstGroup;
        iter.c = node.groupSpan;
        emit(iter);
        ++loops;
        emitNode(node.kids[0], back);
        --loops;
        Inst end{Op::IterEnd};
        end.a = counter;
        end.b = position;
        end.c = node.min;
        end.d = int32_t(l);
        emit(end);
        prog.code[l].e = here();
    }
};

// ---------------------------------------------------------------- the matcher

// What the backtrack stack holds. Undoing a frame either resumes matching
// elsewhere (a way not yet tried) or puts back what it recorded and goes on
// undoing.
enum class FrameKind : int32_t {
    // A way not yet tried (from Split and RepLoop). a: the instruction, b:
    // the position.
    Choice,
    // A capture or a register as it was before it was set. a: its index (in
    // caps, in regs), b: the old value.
    UndoCapture,
    UndoRegister,
    // The captures of a lookaround's groups as they were on entering it: the
    // undo records its body leaves are cut away once it gets through. a: where
    // the values start in `pool`, b: the first index in caps, c: how many.
    Snapshot,
    // The bottom of a lookaround's body. a: 1 for a negative one, b: the
    // position it began at, c: the instruction just past its LookEnd.
    // Undone, the body failed: a negative lookaround holds and goes on at c
    // from b; a positive one fails.
    Marker,
    // What a greedy RepSimple can give back. a: the instruction after it, b:
    // where its run now ends, c: where the run would end with only the
    // minimum read. Each undo gives back one unit and goes on at a.
    Greedy,
    // What a lazy RepSimple can still take. a: the RepSimple, b: where its
    // run now ends, c: how many units it holds. Each undo reads one more and
    // goes on after it.
    Lazy,
    // A loop's decision (see "remembered failures"). a: its memo slot, b: the
    // position. Undone, everything after the decision failed: recorded.
    Memo,
};

struct Frame {
    FrameKind kind;
    int32_t a, b, c;  // as FrameKind tells for each
};

class Matcher {
public:
    Matcher(const Program& prog, const std::wstring& text, int64_t& steps)
        : prog(prog), text(text), n(int32_t(text.size())), steps(steps) {
        caps.assign(size_t(prog.groups + 1) * 2, -1);
        regs.assign(size_t(prog.registers), 0);
        failed.assign(size_t(prog.memoSlots) * size_t(n + 1), 0);
    }

    // Start and end of the whole match (0 and 1) and of each group (2g and
    // 2g + 1), -1 where unset.
    std::vector<int> caps;
    bool gaveUp = false;

    // At one start position: true for a match; gaveUp tells a spent budget.
    // Each case does one instruction (the longer ones below, inlined); a
    // false `ok` undoes to the latest choice.
    bool run(int32_t start) {
        std::fill(caps.begin(), caps.end(), -1);
        stack.clear();
        pool.clear();
        int32_t pc = 0, pos = start;
        for (;;) {
            if (--steps < 0) {
                gaveUp = true;
                return false;
            }
            if (lacksWhatFollowsNeeds(pc, pos)) {
                if (!backtrack(pc, pos)) return false;
                continue;
            }
            const Inst& in = prog.code[size_t(pc)];
            bool ok = true;
            switch (in.op) {
            case Op::Char:
            case Op::CharFold:
            case Op::Set: ok = readUnit(in, pos); ++pc; break;
            case Op::Split:
                push(FrameKind::Choice, in.b, pos, 0);
                pc = in.a;
                break;
            case Op::Jump: pc = in.a; break;
            case Op::Open: setRegister(in.a, pos); ++pc; break;
            case Op::Close: closeGroup(in, pos); ++pc; break;
            case Op::RepInit: setRegister(in.a, 0); ++pc; break;
            case Op::RepLoop: ok = decideLoop(in, pc, pos); break;
            case Op::IterStart: startTurn(in, pos); ++pc; break;
            case Op::IterEnd: ok = endTurn(in, pc, pos); break;
            case Op::RepSimple: ok = repeat(in, pc, pos); break;
            case Op::BackRef: ok = backReference(in, pos); ++pc; break;
            case Op::AssertStart: ok = pos == 0; ++pc; break;
            case Op::AssertEnd: ok = pos == n; ++pc; break;
            case Op::WordB: ok = atWordBoundary(pos); ++pc; break;
            case Op::NotWordB: ok = !atWordBoundary(pos); ++pc; break;
            case Op::LookStart: enterLook(in, pos); ++pc; break;
            case Op::LookEnd: ok = leaveLook(in, pc, pos); break;
            case Op::Match:
                caps[0] = start;
                caps[1] = pos;
                return true;
            }
            if (!ok && !backtrack(pc, pos)) return false;
        }
    }

    bool unitMatches(Op op, int32_t value, Unit c) const {
        switch (op) {
        case Op::Char: return c == Unit(value);
        case Op::CharFold: return fold(c) == Unit(value);
        default: return prog.sets[size_t(value)].contains(c);
        }
    }

private:
    const Program& prog;
    const std::wstring& text;
    int32_t n;        // the text's length: positions run from 0 to n
    int64_t& steps;   // the caller's budget: one step per instruction, per unit a RepSimple reads, per undone frame
    std::vector<int32_t> regs;    // the registers the instructions name
    std::vector<Frame> stack;     // the backtrack stack, the latest frame last
    std::vector<int32_t> pool;    // capture values saved by Snapshot frames
    std::vector<uint64_t> available;  // per position: what of prog.needs the text offers there
    // Per memo slot and position, 1 where everything after the loop's
    // decision failed (see "remembered failures"). Kept across start
    // positions, so a loop such as (a*)*b is explored once per position
    // instead of once per way of reaching it.
    std::vector<uint8_t> failed;

    uint8_t& failedAt(int32_t slot, int32_t pos) { return failed[size_t(slot) * size_t(n + 1) + size_t(pos)]; }

    // ---- one instruction each

    // What follows pc needs a unit the text does not hold on that side, or an
    // end it can no longer reach (see findNeededUnits).
    bool lacksWhatFollowsNeeds(int32_t pc, int32_t pos) {
        const uint64_t need = prog.needs[size_t(pc)];
        return need != 0 && (need & ~availableAt(pos)) != 0;
    }

    // Char, CharFold, Set: the unit next to pos, in the instruction's direction.
    bool readUnit(const Inst& in, int32_t& pos) const {
        bool ok;
        if (in.back) {
            ok = pos > 0 && unitMatches(in.op, in.a, Unit(text[size_t(pos - 1)]));
            if (ok) --pos;
        } else {
            ok = pos < n && unitMatches(in.op, in.a, Unit(text[size_t(pos)]));
            if (ok) ++pos;
        }
        return ok;
    }

    // Close: the group spans from its Open's position to here (the other way
    // round when read leftwards).
    void closeGroup(const Inst& in, int32_t pos) {
        const int32_t from = regs[size_t(in.b)];
        setCapture(in.a * 2, in.back ? pos : from);
        setCapture(in.a * 2 + 1, in.back ? from : pos);
    }

    // RepLoop: another turn or on past the loop, the other way left as a
    // choice. A remembered failure here fails at once; otherwise a Memo frame
    // goes below the choice (see "remembered failures").
    bool decideLoop(const Inst& in, int32_t& pc, int32_t pos) {
        const int32_t k = regs[size_t(in.a)];
        if (k < in.b) {
            pc = in.d;
            return true;
        }
        if (in.c != kInfinite && k >= in.c) {
            pc = in.e;
            return true;
        }
        if (in.memo >= 0) {
            if (failedAt(in.memo, pos)) return false;  // everything from here was tried before, in vain
            push(FrameKind::Memo, in.memo, pos, 0);
        }
        push(FrameKind::Choice, in.greedy ? in.e : in.d, pos, 0);
        pc = in.greedy ? in.d : in.e;
        return true;
    }

    // IterStart: the turn begins here, with the body's groups unset.
    void startTurn(const Inst& in, int32_t pos) {
        setRegister(in.a, pos);
        for (int32_t g = in.b; g < in.b + in.c; ++g) {
            setCapture(g * 2, -1);
            setCapture(g * 2 + 1, -1);
        }
    }

    // IterEnd: count the turn and go back to the RepLoop. An optional turn
    // that matched nothing ends the loop as a failure.
    bool endTurn(const Inst& in, int32_t& pc, int32_t pos) {
        const int32_t k = regs[size_t(in.a)];
        if (k >= in.c && pos == regs[size_t(in.b)]) return false;
        setRegister(in.a, k + 1);
        pc = in.d;
        return true;
    }

    // RepSimple: read the units it must (and, greedy, all it can), then leave
    // a Greedy frame to give some back or a Lazy one to take more.
    bool repeat(const Inst& in, int32_t& pc, int32_t& pos) {
        const int64_t max = in.d == kInfinite ? INT64_MAX : in.d;
        int64_t count = 0;
        const int64_t want = in.greedy ? max : in.c;
        const int32_t start = pos;
        while (count < want && stepOne(in, pos)) {
            ++count;
            --steps;
        }
        if (count < in.c) return false;
        const int32_t minEnd = in.back ? start - in.c : start + in.c;
        if (in.greedy) {
            if (pos != minEnd) push(FrameKind::Greedy, pc + 1, pos, minEnd);
        } else if (count < max) {
            push(FrameKind::Lazy, pc, pos, int32_t(count));
        }
        ++pc;
        return true;
    }

    // BackRef: the text the group took, again, in the instruction's direction.
    bool backReference(const Inst& in, int32_t& pos) const {
        const int s = caps[size_t(in.a * 2)], e = caps[size_t(in.a * 2 + 1)];
        if (s < 0 || e < 0) return true;  // a group that took no part matches empty
        const int32_t len = e - s;
        const int32_t from = in.back ? pos - len : pos;
        if (from < 0 || from + len > n) return false;
        for (int32_t k = 0; k < len; ++k) {
            const Unit x = Unit(text[size_t(s + k)]), y = Unit(text[size_t(from + k)]);
            if (x != y && (!prog.canon || fold(x) != fold(y))) return false;
        }
        pos = in.back ? from : from + len;
        return true;
    }

    bool atWordBoundary(int32_t pos) const {
        const bool before = pos > 0 && isWordUnit(Unit(text[size_t(pos - 1)]));
        const bool after = pos < n && isWordUnit(Unit(text[size_t(pos)]));
        return before != after;
    }

    // LookStart: save its groups' captures (Snapshot), then mark the bottom
    // of its body (Marker), keeping the Marker's depth for LookEnd.
    void enterLook(const Inst& in, int32_t pos) {
        if (in.c > 0) {
            // Captures set inside are kept when the stack above is cut
            // away: this restores them should the match backtrack past.
            const int32_t offset = int32_t(pool.size());
            pool.insert(pool.end(), caps.begin() + in.b * 2, caps.begin() + (in.b + in.c) * 2);
            push(FrameKind::Snapshot, offset, in.b * 2, in.c * 2);
        }
        regs[size_t(in.a)] = int32_t(stack.size());
        push(FrameKind::Marker, in.negate ? 1 : 0, pos, in.d);
    }

    // LookEnd: the body got through. The frames it left go, its Marker too,
    // so nothing after it backtracks into it.
    bool leaveLook(const Inst& in, int32_t& pc, int32_t& pos) {
        const size_t depth = size_t(regs[size_t(in.a)]);
        const int32_t entry = stack[depth].b;
        stack.resize(depth);
        if (in.negate) return false;
        pos = entry;
        ++pc;
        return true;
    }

    // ---- the literals the text offers, for prog.needs

    uint64_t availableAt(int32_t pos) {
        if (available.empty()) findAvailable();  // only searches that get this far pay for it
        return available[size_t(pos)];
    }

    // Which literals occur at or after each position (forward ones) and
    // before it (leftward ones), and where the two ends are.
    void findAvailable() {
        available.assign(size_t(n) + 1, 0);
        const auto bitsOf = [&](Unit c, bool behind) {
            if (prog.canon) c = fold(c);
            if (c < 128) return prog.asciiLiterals[behind][c];
            uint64_t bits = 0;
            if (prog.wideLiterals)
                for (size_t k = 0; k < prog.literals.size(); ++k)
                    if (prog.literals[k].unit == c && prog.literals[k].behind == behind) bits |= uint64_t(1) << k;
            return bits;
        };
        uint64_t seen = 0;
        for (int32_t k = n; k-- > 0;) {
            seen |= bitsOf(Unit(text[size_t(k)]), false);
            available[size_t(k)] = seen;
        }
        if (prog.literalsBehind) {
            seen = 0;
            for (int32_t k = 1; k <= n; ++k) {
                seen |= bitsOf(Unit(text[size_t(k - 1)]), true);
                available[size_t(k)] |= seen;
            }
        }
        available[size_t(n)] |= uint64_t(1) << Program::kAtEnd;
        available[0] |= uint64_t(1) << Program::kAtStart;
    }

    // ---- the stack, and state changes it can undo

    // More choices and undo records than this (16 MB) count as running out of steps.
    static constexpr size_t kMaxFrames = size_t(1) << 20;

    void push(FrameKind kind, int32_t a, int32_t b, int32_t c) {
        if (stack.size() >= kMaxFrames) steps = -1;
        stack.push_back(Frame{kind, a, b, c});
    }

    void setRegister(int32_t r, int32_t v) {
        int32_t& slot = regs[size_t(r)];
        if (slot == v) return;
        push(FrameKind::UndoRegister, r, slot, 0);
        slot = v;
    }

    void setCapture(int32_t k, int32_t v) {
        int& slot = caps[size_t(k)];
        if (slot == v) return;
        push(FrameKind::UndoCapture, k, slot, 0);
        slot = v;
    }

    // ---- reading units

    Unit fold(Unit c) const { return c <= kLastUnit ? prog.canon[c] : c; }

    bool simpleMatches(const Inst& in, Unit c) const {
        return unitMatches(in.a == 0 ? Op::Char : in.a == 1 ? Op::CharFold : Op::Set, in.b, c);
    }

    // The unit next to pos in the direction of `in`, if there is one and it matches.
    bool stepOne(const Inst& in, int32_t& pos) const {
        if (in.back) {
            if (pos == 0 || !simpleMatches(in, Unit(text[size_t(pos - 1)]))) return false;
            --pos;
        } else {
            if (pos >= n || !simpleMatches(in, Unit(text[size_t(pos)]))) return false;
            ++pos;
        }
        return true;
    }

    // ---- backtracking

    // Undoes frames down to the latest way not yet tried and resumes there;
    // false when none is left (or no budget).
    bool backtrack(int32_t& pc, int32_t& pos) {
        while (!stack.empty()) {
            if (--steps < 0) {
                gaveUp = true;
                return false;
            }
            Frame& f = stack.back();
            switch (f.kind) {
            case FrameKind::Choice:
                pc = f.a;
                pos = f.b;
                stack.pop_back();
                return true;
            case FrameKind::UndoCapture: caps[size_t(f.a)] = f.b; stack.pop_back(); break;
            case FrameKind::UndoRegister: regs[size_t(f.a)] = f.b; stack.pop_back(); break;
            case FrameKind::Memo:
                failedAt(f.a, f.b) = 1;  // rule 5 of "remembered failures"
                stack.pop_back();
                break;
            case FrameKind::Snapshot:
                std::copy(pool.begin() + f.a, pool.begin() + f.a + f.c, caps.begin() + f.b);
                pool.resize(size_t(f.a));
                stack.pop_back();
                break;
            case FrameKind::Marker:
                if (lookBodyFailed(pc, pos)) return true;
                break;
            case FrameKind::Greedy: giveBackOne(f, pc, pos); return true;
            case FrameKind::Lazy:
                if (takeOneMore(f, pc, pos)) return true;
                break;
            }
        }
        return false;
    }

    // A Marker undone: its lookaround's body failed. A negative lookaround
    // then holds: true, going on past it from where it began.
    bool lookBodyFailed(int32_t& pc, int32_t& pos) {
        const Frame m = stack.back();
        stack.pop_back();
        if (!m.a) return false;
        pos = m.b;
        pc = m.c;
        return true;
    }

    // A Greedy frame undone: its run gives back one unit; the frame goes when
    // the run is down to its minimum.
    void giveBackOne(Frame& f, int32_t& pc, int32_t& pos) {
        const Inst& in = prog.code[size_t(f.a - 1)];
        pc = f.a;
        pos = in.back ? f.b + 1 : f.b - 1;
        if (pos == f.c)
            stack.pop_back();
        else
            f.b = pos;
    }

    // A Lazy frame undone: its run takes one more unit, if the text has it;
    // the frame goes when there is none or the run is at its maximum.
    bool takeOneMore(Frame& f, int32_t& pc, int32_t& pos) {
        const Inst& in = prog.code[size_t(f.a)];
        int32_t p = f.b;
        if (!stepOne(in, p)) {
            stack.pop_back();
            return false;
        }
        pc = f.a + 1;
        pos = p;
        const int32_t count = f.c + 1;
        if (in.d != kInfinite && count >= in.d) {
            stack.pop_back();
        } else {
            f.b = p;
            f.c = count;
        }
        return true;
    }
};

// ---------------------------------------------------------------- what a match needs

// The first instruction every match must pass by reading one unit, if any.
int findFilter(const Program& prog) {
    for (size_t pc = 0; pc < prog.code.size(); ++pc) {
        const Inst& in = prog.code[pc];
        if (in.op == Op::Open) continue;
        if (in.op == Op::Char || in.op == Op::CharFold || in.op == Op::Set) return int(pc);
        if (in.op == Op::RepSimple && in.c >= 1) return int(pc);
        return -1;
    }
    return -1;
}

// The needs of Program::needs, as masks.
constexpr uint64_t kNoWayOn = ~uint64_t(0);  // no way from here reaches a match (yet)
constexpr uint64_t kEndBit = uint64_t(1) << Program::kAtEnd, kStartBit = uint64_t(1) << Program::kAtStart;

// The unit a reading instruction must read, if it reads just one: with
// ignore case every literal is folded, and a class of one unit ([9]) stands
// for its folded unit, which is all the search looks at.
std::optional<Unit> literalRead(const Program& prog, const Inst& in) {
    int32_t kind = -1, value = 0;
    if (in.op == Op::Char || in.op == Op::CharFold || in.op == Op::Set) {
        kind = in.op == Op::Char ? 0 : in.op == Op::CharFold ? 1 : 2;
        value = in.a;
    } else if (in.op == Op::RepSimple && in.c >= 1) {
        kind = in.a;
        value = in.b;
    }
    if (kind == 2) {
        const CharSet& set = prog.sets[size_t(value)];
        if (set.ranges.size() != 1 || set.ranges[0].first != set.ranges[0].second) return std::nullopt;
        const Unit only = set.ranges[0].first;
        value = int32_t(prog.canon && only <= kLastUnit ? prog.canon[only] : only);
    } else if (kind < 0) {
        return std::nullopt;
    }
    return Unit(value);
}

// Gives each literal (a unit, and the side it is read on) its bit in
// prog.literals, up to kAtEnd of them, and fills the tables the matcher
// finds them in the text with. Returns the bit each instruction reads, 0 for
// none.
std::vector<uint64_t> numberLiterals(Program& prog) {
    std::vector<uint64_t> own(prog.code.size(), 0);
    for (size_t pc = 0; pc < prog.code.size(); ++pc) {
        const Inst& in = prog.code[pc];
        const std::optional<Unit> read = literalRead(prog, in);
        if (!read) continue;
        const Unit unit = *read;
        auto it = std::find_if(prog.literals.begin(), prog.literals.end(), [&](const Program::Literal& l) {
            return l.unit == unit && l.behind == in.back;
        });
        if (it == prog.literals.end()) {
            if (prog.literals.size() >= Program::kAtEnd) continue;
            it = prog.literals.insert(it, {unit, in.back});
        }
        own[pc] = uint64_t(1) << (it - prog.literals.begin());
        if (unit < 128)
            prog.asciiLiterals[in.back][unit] |= own[pc];
        else
            prog.wideLiterals = true;
        prog.literalsBehind |= in.back;
    }
    return own;
}

// What every way from each instruction to a match needs, worked out
// backwards over the code until nothing changes.
class NeedSolver {
public:
    NeedSolver(const Program& prog, const std::vector<uint64_t>& own) : prog(prog), own(own) {
        // What stays needed across a move: reading rightwards, what lies
        // further right and the start; leftwards, what lies further left and
        // the end.
        for (size_t k = 0; k < prog.literals.size(); ++k)
            (prog.literals[k].behind ? behind : ahead) |= uint64_t(1) << k;
    }

    std::vector<uint64_t> solve() {
        need.assign(prog.code.size(), kNoWayOn);
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t pc = prog.code.size(); pc-- > 0;) {
                const uint64_t v = needFrom(pc);
                if (v != need[pc]) {
                    need[pc] = v;
                    changed = true;
                }
            }
        }
        return need;
    }

private:
    const Program& prog;
    const std::vector<uint64_t>& own;
    uint64_t ahead = kStartBit, behind = kEndBit;
    std::vector<uint64_t> need;

    uint64_t at(int32_t pc) const { return need[size_t(pc)]; }

    // The need at pc from what its ways on need now.
    uint64_t needFrom(size_t pc) const {
        const Inst& in = prog.code[pc];
        const uint64_t next = pc + 1 < prog.code.size() ? at(int32_t(pc) + 1) : 0;
        const uint64_t kept = in.back ? behind : ahead;
        switch (in.op) {
        case Op::Set:
            // [] matches nothing: no way through it reaches a match.
            return prog.sets[size_t(in.a)].empty() ? kNoWayOn : own[pc] | (next & kept);
        case Op::RepSimple:
            return in.a == 2 && in.c >= 1 && prog.sets[size_t(in.b)].empty() ? kNoWayOn : own[pc] | (next & kept);
        case Op::Char:
        case Op::CharFold:
        case Op::BackRef: return own[pc] | (next & kept);
        case Op::AssertStart: return kStartBit | next;
        case Op::AssertEnd: return kEndBit | next;
        case Op::Open:
        case Op::Close:
        case Op::RepInit:
        case Op::IterStart:
        case Op::WordB:
        case Op::NotWordB: return next;
        case Op::Split: return at(in.a) & at(in.b);
        case Op::Jump: return at(in.a);
        case Op::RepLoop: return at(in.d) & at(in.e);
        case Op::IterEnd: return at(in.d);
        // The rest goes on where the look began; a positive look's body
        // must match from there too.
        case Op::LookStart: return in.negate ? at(in.d) : at(in.d) | next;
        case Op::LookEnd:
        case Op::Match: return 0;
        }
        return 0;
    }
};

// Fills prog.needs. A pattern such as (.{2,3})+} on a name without a "}"
// would otherwise try every way of cutting the name into pieces of two and
// three before it fails; knowing that a "}" must still come, the search
// fails where it stands. The same holds leftwards inside a lookbehind, and
// for an end that only reading towards it can reach: (?<!(.*)+$) away from
// the end. Only where it can pay off is a need recorded: before choices,
// repeats and lookarounds.
void findNeededUnits(Program& prog) {
    const std::vector<uint64_t> own = numberLiterals(prog);
    const std::vector<uint64_t> need = NeedSolver(prog, own).solve();
    prog.needs.assign(prog.code.size(), 0);
    for (size_t pc = 0; pc < prog.code.size(); ++pc) {
        const Op op = prog.code[pc].op;
        const bool branches = op == Op::Split || op == Op::RepInit || op == Op::RepLoop || op == Op::RepSimple ||
                              op == Op::LookStart || op == Op::IterStart;
        // kNoWayOn: nothing from here can match; it holds every bit, and no
        // position offers them all (only an empty text is at both ends).
        if (branches) prog.needs[pc] = need[pc];
    }
}

}  // namespace

// ---------------------------------------------------------------- Regex

Regex::Regex(std::unique_ptr<Program> program) : program(std::move(program)) {}
Regex::~Regex() = default;

std::unique_ptr<Regex> Regex::compile(const std::wstring& pattern, bool ignoreCase, SyntaxProblem* why) {
    if (why) *why = SyntaxProblem::None;
    auto prog = std::make_unique<Program>();
    if (ignoreCase) prog->canon = caseTables().canon.data();
    std::vector<Node> nodes;
    nodes.reserve(pattern.size() + 1);
    try {
        Parser parser(pattern, ignoreCase, nodes, prog->sets, prog->names);
        const int root = pattern.empty() ? -1 : parser.parse();
        prog->groups = parser.groups();
        Compiler compiler(*prog, nodes);
        if (root >= 0) compiler.emitNode(root, false);
        prog->code.push_back({Op::Match});
    } catch (const SyntaxError& e) {
        if (why) *why = e.problem;
        return nullptr;
    }
    dropUnsafeMemos(*prog);
    prog->anchored = !prog->code.empty() && prog->code[0].op == Op::AssertStart;
    prog->filter = findFilter(*prog);
    findNeededUnits(*prog);
    return std::unique_ptr<Regex>(new Regex(std::move(prog)));
}

size_t Regex::groupCount() const { return size_t(program->groups); }

const std::vector<std::pair<std::wstring, int>>& Regex::groupNames() const { return program->names; }

Regex::Outcome Regex::search(const std::wstring& text, size_t from, std::vector<int>& captures, int64_t& steps) const {
    const Program& prog = *program;
    Matcher m(prog, text, steps);
    const size_t n = text.size();
    const size_t last = prog.anchored ? 0 : n;
    for (size_t start = from; start <= last; ++start) {
        if (prog.filter >= 0) {
            const Inst& in = prog.code[size_t(prog.filter)];
            const Op op = in.op == Op::RepSimple ? (in.a == 0 ? Op::Char : in.a == 1 ? Op::CharFold : Op::Set) : in.op;
            const int32_t value = in.op == Op::RepSimple ? in.b : in.a;
            while (start < n && !m.unitMatches(op, value, Unit(text[start]))) ++start;
            if (start >= n) break;
        }
        if (m.run(int32_t(start))) {
            captures = m.caps;
            return Outcome::Found;
        }
        if (m.gaveUp || --steps < 0) return Outcome::GaveUp;
    }
    return Outcome::NotFound;
}

}  // namespace zv::ecma
