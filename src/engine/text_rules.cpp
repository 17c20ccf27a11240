#include "engine/letter_case.h"
#include "engine/naming.h"
#include "engine/text.h"

namespace zv {

std::wstring applyCasePolicy(const std::wstring& name, CasePolicy policy) {
    const int32_t value = static_cast<int32_t>(policy);
    if (value <= 0 || value >= CasePolicyCount) return name;  // keep, or no policy at all
    auto [stem, ext] = splitExtension(name);
    switch (policy) {
        case CasePolicy::LowerStem: stem = lowerCased(stem); break;
        case CasePolicy::LowerExtension: ext = lowerCased(ext); break;
        case CasePolicy::LowerBoth: stem = lowerCased(stem); ext = lowerCased(ext); break;
        case CasePolicy::UpperStem: stem = upperCased(stem); break;
        case CasePolicy::UpperExtension: ext = upperCased(ext); break;
        case CasePolicy::UpperBoth: stem = upperCased(stem); ext = upperCased(ext); break;
        case CasePolicy::TitleStem: stem = titleCased(stem); break;
        case CasePolicy::SentenceStem: stem = sentenceCased(stem); break;
        case CasePolicy::KeepCase: break;
    }
    return stem + ext;
}

std::wstring insertAt(const std::wstring& text, int32_t position, const std::wstring& insertText) {
    if (insertText.empty()) return text;
    size_t p = position <= 0 ? 0 : static_cast<size_t>(position) - 1;
    if (p > text.size()) p = text.size();
    std::wstring out = text;
    out.insert(p, insertText);
    return out;
}

std::wstring deleteRange(const std::wstring& text, int32_t start, int32_t count) {
    const size_t i = start <= 0 ? 0 : static_cast<size_t>(start) - 1;
    if (i >= text.size()) return text;
    size_t n = count < 0 ? 0 : static_cast<size_t>(count);
    if (n > text.size() - i) n = text.size() - i;
    std::wstring out = text;
    out.erase(i, n);
    return out;
}

}  // namespace zv
