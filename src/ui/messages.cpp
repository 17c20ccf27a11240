#include "ui/messages.h"

#include "engine/report.h"
#include "engine/text.h"
#include "ui/texts.h"

namespace zv {

using std::to_wstring;

namespace {

void appendNotice(std::wstring& text, const std::wstring& notice) {
    if (!notice.empty()) text += L"\n\n" + notice;
}

}  // namespace

std::wstring runResultText(const RunCounters& c, bool cancelled, int32_t cancelledLeft, const std::wstring& failures,
                           const std::wstring& leftoverNotice) {
    using std::to_wstring;
    std::wstring text = (cancelled ? uitext::ResultTitleCancelled : uitext::ResultTitle) + to_wstring(c.renamed) +
                        uitext::ResultSkipped + to_wstring(c.skipped) + uitext::ResultUnchanged +
                        to_wstring(c.unchanged) + uitext::ResultFailed + to_wstring(c.failed) + uitext::ResultEnd;
    if (cancelledLeft > 0)
        text += uitext::ResultCancelledPrefix + to_wstring(cancelledLeft) + uitext::ResultCancelledSuffix;
    // Files left under a temporary name come first: they need the user.
    appendNotice(text, leftoverNotice);
    appendNotice(text, failures);
    return text;
}

std::wstring failuresNotice(const std::vector<PlanItem>& plan, const PathStyle& style) {
    constexpr size_t Shown = 5;
    std::wstring out;
    size_t count = 0;
    for (const PlanItem& item : plan) {
        if (item.status != PlanStatus::Failed && item.status != PlanStatus::Skipped) continue;
        if (count++ < Shown) out += L"\n  " + fileNameOf(item.source, style) + uitext::FailureSeparator + planItemText(item, style);
    }
    if (count == 0) return {};
    if (count > Shown) out += L"\n  " + std::wstring(uitext::FailuresMorePrefix) + to_wstring(count - Shown) + uitext::FailuresMoreSuffix;
    return uitext::FailuresHead + out;
}

std::wstring startQuestionText(const SkippedRows& rows) {
    if (rows.total() == 0) return {};
    std::wstring text = uitext::StartQuestionPrefix + to_wstring(rows.total()) + uitext::StartQuestionSuffix;
    if (rows.refused > 0) text += uitext::StartSkipsRefused + to_wstring(rows.refused) + uitext::StartSkipsEnd;
    if (rows.conflicts > 0) text += uitext::StartSkipsConflicts + to_wstring(rows.conflicts) + uitext::StartSkipsEnd;
    if (rows.undecided > 0) text += uitext::StartSkipsUndecided + to_wstring(rows.undecided) + uitext::StartSkipsEnd;
    if (rows.noValue > 0) text += uitext::StartSkipsNoValue + to_wstring(rows.noValue) + uitext::StartSkipsEnd;
    return text + uitext::StartQuestionEnd;
}

std::wstring undoQuestionText(size_t files) {
    return uitext::UndoQuestionPrefix + to_wstring(files) + uitext::UndoQuestionSuffix;
}

void mergeIntakeReport(IntakeReport& into, IntakeReport from) {
    for (std::wstring& path : from.unreadableShown)
        if (into.unreadableShown.size() < IntakeReport::Kept) into.unreadableShown.push_back(std::move(path));
    for (std::wstring& path : from.missingShown)
        if (into.missingShown.size() < IntakeReport::Kept) into.missingShown.push_back(std::move(path));
    into.unreadableFolders += from.unreadableFolders;
    into.missing += from.missing;
}

namespace {

void appendPaths(std::wstring& text, const std::vector<std::wstring>& shown, int64_t count) {
    for (const std::wstring& path : shown) text += L"\n  " + path;
    if (count > int64_t(shown.size()))
        text += L"\n  " + std::wstring(uitext::FailuresMorePrefix) + to_wstring(count - int64_t(shown.size())) +
                uitext::FailuresMoreSuffix;
}

}  // namespace

std::wstring intakeReportText(const IntakeReport& report) {
    std::wstring text;
    if (report.unreadableFolders > 0) {
        text += uitext::UnreadablePrefix + to_wstring(report.unreadableFolders) + uitext::UnreadableSuffix;
        appendPaths(text, report.unreadableShown, report.unreadableFolders);
    }
    if (report.missing > 0) {
        if (!text.empty()) text += L"\n\n";
        text += uitext::MissingPrefix + to_wstring(report.missing) + uitext::MissingSuffix;
        appendPaths(text, report.missingShown, report.missing);
    }
    return text;
}

std::wstring undoResultText(size_t movedBack, const std::wstring& leftoverNotice) {
    std::wstring text = uitext::UndoDonePrefix + std::to_wstring(movedBack) + uitext::UndoDoneSuffix;
    appendNotice(text, leftoverNotice);
    return text;
}

namespace {

// The text with its "%s" (and "%t") put in.
std::wstring fill(const wchar_t* format, const std::wstring& s, const std::wstring& t = {}) {
    std::wstring out = format;
    if (const size_t at = out.find(L"%s"); at != std::wstring::npos) out.replace(at, 2, s);
    if (const size_t at = out.find(L"%t"); at != std::wstring::npos) out.replace(at, 2, t);
    return out;
}

}  // namespace

std::wstring fillText(const wchar_t* format, const std::wstring& s, const std::wstring& t) { return fill(format, s, t); }

std::wstring undoFailureNotice(const std::vector<UndoFailure>& failed, const PathStyle& style) {
    constexpr size_t Shown = 8;
    if (failed.empty()) return {};
    std::wstring out = uitext::UndoLeftHead;
    size_t count = 0;
    for (const UndoFailure& f : failed) {
        if (count++ >= Shown) continue;
        std::wstring why;
        switch (f.check) {
            case UndoCheck::Changed: why = uitext::UndoLeftChanged; break;
            case UndoCheck::Replaced: why = uitext::UndoLeftReplaced; break;
            case UndoCheck::Gone: why = uitext::UndoLeftGone; break;
            case UndoCheck::Unreachable: why = uitext::UndoLeftUnreachable; break;
            case UndoCheck::None: why = moveErrorText(f.error); break;
        }
        out += L"\n  " + fileNameOf(f.pair.currentPath, style) + uitext::FailureSeparator + why + L"（" +
               f.pair.currentPath + L"）";
    }
    if (failed.size() > Shown)
        out += L"\n" + std::wstring(uitext::FailuresMorePrefix) + to_wstring(failed.size() - Shown) +
               uitext::FailuresMoreSuffix;
    return out;
}

std::wstring storeProblemText(const std::vector<StoreProblem>& problems) {
    std::wstring out;
    for (const StoreProblem& p : problems) {
        std::wstring line;
        if (p.cannotWrite) {
            line = p.path.empty() ? std::wstring(uitext::StoreNoFolder)
                   : p.file == StoreFile::UndoHistory ? fill(uitext::StoreCannotWriteUndo, p.path)
                                                      : fill(uitext::StoreCannotWrite, p.path);
        } else {
            switch (p.status) {
                case StoredStatus::Foreign: line = fill(uitext::StoreForeign, p.path); break;
                case StoredStatus::WrongVersion: line = fill(uitext::StoreWrongVersion, p.path); break;
                case StoredStatus::Partly: line = fill(uitext::StorePartly, p.path); break;
                case StoredStatus::NotAFile: line = fill(uitext::StoreNotAFile, p.path); break;
                default: line = fill(uitext::StoreUnreadable, p.path); break;
            }
            if (!p.keptAs.empty()) line += fill(uitext::StoreKeptAs, p.keptAs);
            if (p.status != StoredStatus::NotAFile) line += uitext::StoreStartsWith;
        }
        if (!out.empty()) out += L"\n\n";
        out += line;
    }
    return out;
}

}  // namespace zv
