#include "engine/report.h"

#include "engine/texts.h"
#include "engine/validation.h"

namespace zv {

namespace {

std::wstring moveText(const wchar_t* stage, int32_t code, const std::wstring& from, const std::wstring& to) {
    return stage + moveFailureText(code, from, to);
}

}  // namespace

std::wstring planItemText(const PlanItem& item) {
    switch (item.reason) {
        case PlanReason::None: return {};
        case PlanReason::RulesFailed: return text::RulesFailed;
        case PlanReason::InvalidTargetName: return text::InvalidTargetName;
        case PlanReason::SkippedConflict: return text::SkippedConflict;
        case PlanReason::AutoNumberExhausted: return text::AutoNumberExhausted;
        case PlanReason::FirstMoveFailed:
            return moveText(text::FirstMoveFailed, item.moveError, item.source, item.tempPath);
        case PlanReason::SecondMoveFailed: {
            std::wstring out = moveText(text::SecondMoveFailed, item.moveError, item.tempPath, item.target);
            if (item.rolledBack) out += text::RolledBack;
            return out;
        }
    }
    return {};
}

}  // namespace zv
