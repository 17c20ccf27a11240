// The text rules of the per-file pipeline.
#pragma once

#include <cstdint>
#include <string>

#include "engine/model.h"

namespace zv {

// Expands rules.nameTemplate: '*' is the working name, '#' the entry's code.
// False (out untouched) when the template holds \ / : " < > ? or |.
bool applyTemplate(const RuleSettings& rules, const std::wstring& workingName, int32_t index,
                   std::wstring& out);

// Bijective base 26: 1 → A, 26 → Z, 27 → AA; "?" for n ≤ 0.
std::wstring letterCode(int64_t n, bool lower);

// Plain or regular-expression replacement. A pattern that is invalid, or that
// the matcher gives up on, leaves the input unchanged.
std::wstring replaceInName(const std::wstring& input, const std::wstring& find,
                           const std::wstring& replacement, bool ignoreCase, bool firstOnly,
                           bool useRegex);

std::wstring applyCasePolicy(const std::wstring& name, int32_t policy);
std::wstring insertAt(const std::wstring& text, int32_t position, const std::wstring& insertText);
std::wstring deleteRange(const std::wstring& text, int32_t start, int32_t count);

}  // namespace zv
