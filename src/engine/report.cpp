#include "engine/report.h"

#include "engine/texts.h"
#include "engine/text.h"
#include <algorithm>
#include <array>
#include <cwchar>

namespace zv {

namespace {

// Move error texts, keyed by MoveError.
struct MoveErrorText {
    MoveError code;
    const wchar_t* text;
};
constexpr std::array<MoveErrorText, 10> moveErrorTexts{{
    {MoveError::Ok, L""},
    {MoveError::InvalidName, text::MoveInvalidName},
    {MoveError::SameName, text::MoveSameName},
    {MoveError::TargetExists, text::MoveTargetExists},
    {MoveError::InUse, text::MoveInUse},
    {MoveError::AccessDenied, text::MoveAccessDenied},
    {MoveError::PathTooLong, text::MovePathTooLong},
    {MoveError::SourceMissing, text::MoveSourceMissing},
    {MoveError::NoSafeMove, text::MoveNoSafeMove},
    {MoveError::Unknown, text::MoveUnknown},
}};

std::wstring moveText(const wchar_t* stage, MoveError code, const std::wstring& from, const std::wstring& to) {
    return stage + moveFailureText(code, from, to);
}

}  // namespace

std::wstring moveErrorText(MoveError code) {
    for (const auto& entry : moveErrorTexts)
        if (entry.code == code) return entry.text;
    return moveErrorText(MoveError::Unknown);
}

std::wstring moveFailureText(MoveError code, const std::wstring& from, const std::wstring& to) {
    std::wstring text = moveErrorText(code);
    text += L'\uFF08';
    text += from;
    text += L" \u2192 ";
    text += to;
    text += L'\uFF09';
    return text;
}

std::wstring nameCheckText(const NameCheck& check, const PathStyle& style) {
    using std::to_wstring;
    switch (check.problem) {
        case NameProblem::None: return {};
        case NameProblem::Empty: return text::NameEmpty;
        case NameProblem::DotName: return text::NameDot;
        case NameProblem::RefusedCharacter:
            return text::NameRefusedPrefix + std::wstring(1, wchar_t(check.detail)) + text::NameRefusedSuffix;
        case NameProblem::ControlCharacter: {
            wchar_t hex[8];
            swprintf(hex, 8, L"%04X", unsigned(check.detail));
            return text::NameControl + std::wstring(hex);
        }
        case NameProblem::ReservedName: return text::NameReserved;
        case NameProblem::NameTooLong:
            return text::NameTooLongPrefix + to_wstring(check.detail) +
                   (style.namesCountBytes ? text::NameTooLongBytes : text::NameTooLongUnits) +
                   to_wstring(style.longestName);
        case NameProblem::PathTooLong:
            return text::PathTooLongPrefix + to_wstring(check.detail) + text::NameTooLongUnits +
                   to_wstring(style.longestPath);
        case NameProblem::TemplateRefused:
            return text::TemplateRefusedPrefix + std::wstring(1, wchar_t(check.detail)) + text::TemplateRefusedSuffix;
        case NameProblem::TemplateUnreadable: return text::TemplateUnreadable;
    }
    return {};
}

std::wstring missingFactText(FactKind kind) {
    switch (kind) {
        case FactKind::None: return {};
        case FactKind::Taken: return text::NoTakenTime;
        case FactKind::Modified: return text::NoModifiedTime;
        case FactKind::Created: return text::NoCreatedTime;
        case FactKind::Camera: return text::NoCamera;
        case FactKind::Width: return text::NoWidth;
        case FactKind::Height: return text::NoHeight;
    }
    return {};
}

std::wstring planItemText(const PlanItem& item, const PathStyle& style) {
    const bool aboutTheName = item.reason == PlanReason::RulesFailed || item.reason == PlanReason::InvalidTargetName;
    if (aboutTheName && !item.nameCheck.ok()) return nameCheckText(item.nameCheck, style);
    return planItemText(item);
}

std::wstring planItemText(const PlanItem& item) {
    switch (item.reason) {
        case PlanReason::None: return {};
        case PlanReason::RulesFailed: return text::RulesFailed;
        case PlanReason::NameUndecided: return text::NameUndecided;
        case PlanReason::NoValue: return missingFactText(item.missing) + text::NoValueSkipped;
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

std::wstring leftoverNotice(const std::vector<JournalEntry>& unsettled, const std::vector<std::wstring>& unreachable,
                            FileSystem& fs) {
    constexpr size_t Shown = 5;
    const PathStyle& style = fs.pathStyle();
    std::wstring out;
    if (!unreachable.empty()) {
        out += text::LeftUnreachableHead;
        for (const std::wstring& folder : unreachable) out += L"\n  " + folder;
        out += L"\n";
    }
    std::vector<const JournalEntry*> files;
    for (const JournalEntry& e : unsettled)
        if (std::find(unreachable.begin(), unreachable.end(), parentPath(e.tempPath, style)) == unreachable.end())
            files.push_back(&e);
    if (!files.empty()) {
        out += text::LeftFilesHeadPrefix + std::to_wstring(files.size()) + text::LeftFilesHeadSuffix;
        for (size_t i = 0; i < files.size() && i < Shown; ++i) {
            const JournalEntry& e = *files[i];
            out += L"\n  " + e.tempPath + text::LeftFileSource + fileNameOf(e.source, style);
            if (!e.target.empty()) out += text::LeftFileTarget + fileNameOf(e.target, style);
            out += text::LeftFileEnd;
        }
        if (files.size() > Shown)
            out += L"\n  " + std::wstring(text::LeftFilesMorePrefix) + std::to_wstring(files.size()) +
                   text::LeftFilesMoreSuffix;
        out += L"\n";
    }
    if (!out.empty()) out.pop_back();
    return out;
}

std::wstring damageNotice(const RecoveryReport& report) {
    constexpr size_t Shown = 5;
    std::wstring out;
    for (const DamagedJournal& d : report.damaged) {
        out += text::DamagedJournalHead + d.path;
        if (d.setAside) out += text::DamagedJournalSetAside;
        out += L"\n";
        if (d.noFolders) out += std::wstring(text::DamagedJournalNoFolders) + L"\n";
        if (!d.unreachable.empty()) {
            out += text::DamagedJournalUnreachable;
            for (const std::wstring& folder : d.unreachable) out += L"\n  " + folder;
            out += L"\n";
        }
        if (!d.temporaryFiles.empty()) {
            out += text::DamagedJournalFilesPrefix + std::to_wstring(d.temporaryFiles.size()) +
                   text::DamagedJournalFilesSuffix;
            for (size_t i = 0; i < d.temporaryFiles.size() && i < Shown; ++i) out += L"\n  " + d.temporaryFiles[i];
            if (d.temporaryFiles.size() > Shown)
                out += L"\n  " + std::wstring(text::LeftFilesMorePrefix) + std::to_wstring(d.temporaryFiles.size()) +
                       text::LeftFilesMoreSuffix;
            out += L"\n";
        }
    }
    if (!report.strange.empty()) {
        out += text::StrangeStateFilesHead;
        for (const std::wstring& path : report.strange) out += L"\n  " + path;
        out += L"\n";
    }
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace zv
