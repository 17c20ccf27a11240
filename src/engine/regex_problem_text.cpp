// What the find field shows next to a pattern it cannot use. Kept apart from
// the matcher: these are words for a person, the parser only names the kind.
#include "engine/ecma_regex.h"

namespace zv::ecma {

const wchar_t* syntaxProblemText(SyntaxProblem problem) {
    switch (problem) {
    case SyntaxProblem::None: return L"";
    case SyntaxProblem::UnclosedGroup: return L"缺少右括号 )";
    case SyntaxProblem::UnmatchedParenthesis: return L"多余的右括号 )";
    case SyntaxProblem::UnclosedClass: return L"缺少右方括号 ]";
    case SyntaxProblem::NothingToRepeat: return L"量词前没有可重复的内容";
    case SyntaxProblem::QuantifierOutOfOrder: return L"{} 中的数字顺序颠倒";
    case SyntaxProblem::ClassRangeOutOfOrder: return L"字符范围顺序颠倒";
    case SyntaxProblem::TrailingBackslash: return L"末尾多了一个反斜杠 \\";
    case SyntaxProblem::UnknownGroupKind: return L"不支持的分组写法 (?";
    case SyntaxProblem::BadGroupName: return L"分组名称无效";
    case SyntaxProblem::DuplicateGroupName: return L"分组名称重复";
    case SyntaxProblem::UnknownGroupName: return L"引用了不存在的分组名称";
    case SyntaxProblem::TooDeep: return L"分组嵌套过深";
    case SyntaxProblem::Other: break;
    }
    return L"正则表达式无效";
}

}  // namespace zv::ecma
