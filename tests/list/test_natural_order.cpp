#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "list/file_list.h"
#include "list/natural_order.h"
#include "natural_order_cases.h"
#ifdef _WIN32
#include "platform/win32/natural_order.h"
#endif

namespace zv {
namespace {

using test::NaturalCase;
using test::NaturalCases;
using test::NaturalScope;

int sign(int v) { return (v > 0) - (v < 0); }

struct Implementation {
    const char* name;
    int (*compare)(const std::wstring&, const std::wstring&);
    bool ownRules;  // follows our own decisions, not only the common ground
};

int ownCompare(const std::wstring& a, const std::wstring& b) { return naturalCompareOwn(a, b); }

// Every implementation present on this machine: the list's own, and on
// Windows the shell's comparison the program hands in, held to the common
// cases only.
std::vector<Implementation> implementations() {
#ifdef _WIN32
    return {{"own", ownCompare, true}, {"list", naturalCompare, true}, {"shell", shellNaturalCompare, false}};
#else
    return {{"own", ownCompare, true}, {"list", naturalCompare, true}};
#endif
}

std::string show(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[12];
            snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

TEST(NaturalOrder, TableOfPairsAgreesInBothDirections) {
    for (const Implementation& impl : implementations()) {
        for (const NaturalCase& c : NaturalCases) {
            if (c.scope == NaturalScope::Own && !impl.ownRules) continue;
            EXPECT_EQ(sign(impl.compare(c.a, c.b)), c.expected)
                << impl.name << ": \"" << show(c.a) << "\" vs \"" << show(c.b) << "\"";
            EXPECT_EQ(sign(impl.compare(c.b, c.a)), -c.expected)
                << impl.name << ": \"" << show(c.b) << "\" vs \"" << show(c.a) << "\"";
        }
    }
}

// The list sorts with it, so it must be a strict weak order: checked over
// every triple of the names in the table.
TEST(NaturalOrder, IsConsistentOverEveryTripleOfTableNames) {
    std::set<std::wstring> unique;
    for (const NaturalCase& c : NaturalCases) {
        unique.insert(c.a);
        unique.insert(c.b);
    }
    for (const wchar_t* extra : {L"x1", L"x01", L"x001", L"X1", L"a.b", L"a1.b", L"a01.b", L"a 1"})
        unique.insert(extra);
    const std::vector<std::wstring> names(unique.begin(), unique.end());
    for (const Implementation& impl : implementations()) {
        if (!impl.ownRules) continue;
        const size_t n = names.size();
        std::vector<int> cmp(n * n);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) cmp[i * n + j] = sign(impl.compare(names[i], names[j]));
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(cmp[i * n + i], 0) << impl.name << " " << show(names[i]);
            for (size_t j = 0; j < n; ++j) {
                ASSERT_EQ(cmp[i * n + j], -cmp[j * n + i]) << impl.name;
                for (size_t k = 0; k < n; ++k) {
                    const int ij = cmp[i * n + j], jk = cmp[j * n + k], ik = cmp[i * n + k];
                    if (ij <= 0 && jk <= 0) {
                        ASSERT_LE(ik, 0) << impl.name << ": " << show(names[i]) << " / " << show(names[j])
                                         << " / " << show(names[k]);
                    }
                    if (ij == 0 && jk == 0) {
                        ASSERT_EQ(ik, 0) << impl.name;
                    }
                }
            }
        }
    }
}

TEST(NaturalOrder, SortsAMixedFolderTheWayItReads) {
    std::vector<std::wstring> names = {L"IMG_10.jpg", L"img_9.jpg", L"IMG_1.jpg", L"img_010.jpg",
                                       L"img.jpg",    L"img (2).jpg", L"img_9a.jpg", L"Img_100.jpg"};
    std::stable_sort(names.begin(), names.end(),
                     [](const std::wstring& a, const std::wstring& b) { return naturalCompare(a, b) < 0; });
    const std::vector<std::wstring> expected = {L"img.jpg",    L"img (2).jpg", L"IMG_1.jpg",  L"img_9.jpg",
                                                L"img_9a.jpg", L"img_010.jpg", L"IMG_10.jpg", L"Img_100.jpg"};
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace zv
