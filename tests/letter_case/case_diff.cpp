// Differential test of letter case against node's toUpperCase / toLowerCase
// (tests/letter_case/reference.js).
//
//   case_diff --node NODE --script reference.js --work FOLDER [--seed S] [--count N]
//
// Compares upperCased and lowerCased with node on every code point alone
// (lone surrogates included), then on N random texts made of letters that
// change length (ß ŉ İ ﬁ ΐ), Greek with Σ among marks and apostrophes (the
// final-sigma context), astral letters, undecodable-byte escapes, CJK, digits
// and separators. Each disagreement is printed; the exit status is 1 if there
// was any. When node's Unicode is another version than the tables', a code
// point one side maps and the other leaves alone is a letter that version
// added or gave a case partner: counted and shown, not failed.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/letter_case.h"

namespace {

std::string encode(const std::wstring& s) {
    std::string out;
    char buffer[8];
    for (size_t i = 0; i < s.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%x", unsigned(uint16_t(s[i])));
        if (i) out += ',';
        out += buffer;
    }
    return out;
}

std::wstring decode(const std::string& field) {
    std::wstring out;
    std::stringstream in(field);
    std::string unit;
    while (std::getline(in, unit, ',')) out.push_back(wchar_t(std::stoul(unit, nullptr, 16)));
    return out;
}

std::wstring codePointText(char32_t c) {
    std::wstring s;
    if (c >= 0x10000) {
        s.push_back(wchar_t(0xD800 + ((c - 0x10000) >> 10)));
        s.push_back(wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        s.push_back(wchar_t(c));
    }
    return s;
}

std::wstring randomText(std::mt19937_64& rng) {
    // UTF-16 units, as names are held on every platform.
    static const std::u16string pieces[] = {
        u"a", u"Z", u"é", u"É", u"ß", u"ẞ", u"ŉ", u"İ", u"ı", u"i", u"ﬁ", u"ﬃ", u"ΐ", u"ǰ", u"ǅ", u"ǆ", u"Ǳ",
        u"Σ", u"Σ", u"Σ", u"σ", u"ς", u"Α", u"ω", u"ᾳ", u"ᾼ", u"\u0345", u"\u0301", u"\u00AD", u"'", u"\u2019",
        u".", u" ", u"-", u"_", u"(", u"1", u"9", u"旅", u"行", u"\U00010400", u"\U00010428", u"\U0001E900",
        std::u16string(1, char16_t(0xDCE9)), std::u16string(1, char16_t(0xD800)), u"\u0130\u0307", u"Ꭰ", u"ꭰ",
        u"Ա", u"և", u"\u1E9E", u"K", u"\u212A", u"ſ",
    };
    std::wstring s;
    const size_t n = rng() % 12;
    for (size_t k = 0; k < n; ++k)
        for (const char16_t u : pieces[rng() % std::size(pieces)]) s.push_back(wchar_t(u));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string node = "node", script, work = ".";
    uint64_t seed = 1;
    size_t count = 20000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--node") node = v;
        else if (a == "--script") script = v;
        else if (a == "--work") work = v;
        else if (a == "--seed") seed = std::stoull(v);
        else if (a == "--count") count = std::stoul(v);
    }
    std::vector<std::wstring> texts;
    std::vector<bool> single;  // a code point alone
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        texts.push_back(codePointText(c));  // 0xD800..0xDFFF: a lone surrogate
        single.push_back(true);
    }
    std::mt19937_64 rng(seed);
    for (size_t k = 0; k < count; ++k) {
        texts.push_back(randomText(rng));
        single.push_back(false);
    }

    const std::string casesFile = work + "/letter_case_cases.txt", resultsFile = work + "/letter_case_results.txt";
    {
        std::ofstream out(casesFile);
        for (const std::wstring& t : texts) out << encode(t) << '\n';
    }
    const std::string command = "\"" + node + "\" \"" + script + "\" \"" + casesFile + "\" \"" + resultsFile + "\"";
    if (std::system(command.c_str()) != 0) {
        std::cerr << "node failed: " << command << '\n';
        return 2;
    }
    std::ifstream in(resultsFile);
    std::string version;
    std::getline(in, version);
    const bool sameVersion = version == zv::letterCaseUnicodeVersion();

    size_t failures = 0, tolerated = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string line;
        if (!std::getline(in, line)) {
            std::cerr << "node gave " << i << " results for " << texts.size() << " cases\n";
            return 2;
        }
        const size_t tab = line.find('\t');
        const std::wstring wantUpper = decode(line.substr(0, tab)), wantLower = decode(line.substr(tab + 1));
        const std::wstring upper = zv::upperCased(texts[i]), lower = zv::lowerCased(texts[i]);
        struct Side {
            const char* what;
            const std::wstring *got, *want;
        };
        for (const auto& [what, got, want] : {Side{"upper", &upper, &wantUpper}, Side{"lower", &lower, &wantLower}}) {
            if (*got == *want) continue;
            if (!sameVersion && single[i] && (*got == texts[i] || *want == texts[i])) {
                if (tolerated++ < 5)
                    std::cout << "another Unicode version: " << what << " of " << encode(texts[i]) << ": ours "
                              << encode(*got) << ", node's " << encode(*want) << '\n';
                continue;
            }
            if (failures++ < 30)
                std::cout << "DIFFERENT " << what << " of " << encode(texts[i]) << ": ours " << encode(*got)
                          << ", node's " << encode(*want) << '\n';
        }
    }
    std::cout << texts.size() << " texts, tables Unicode " << zv::letterCaseUnicodeVersion() << ", node's " << version
              << ": " << failures << " different";
    if (tolerated) std::cout << ", " << tolerated << " letters only one version has case for";
    std::cout << '\n';
    return failures == 0 ? 0 : 1;
}
