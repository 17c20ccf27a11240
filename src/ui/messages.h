// Every text the window forms for a person from what happened (the words
// themselves are in ui/texts.h; the engine's own notices come formed from
// engine/report.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/store.h"
#include "engine/undo.h"
#include "list/file_list.h"

namespace zv {

// The result box of a run: the counts, the items a cancel left undone (0:
// none), and the engine's notice of files left under a temporary name
// (empty: none).
// `cancelled`: the run was cancelled, whether or not items were left.
// `failures`: the items that failed or were skipped, with their reasons
// (formed by failuresNotice; empty: none).
std::wstring runResultText(const RunCounters& counts, bool cancelled, int32_t cancelledLeft,
                           const std::wstring& failures, const std::wstring& leftoverNotice);

// A few of the items a run failed or skipped, each "name：reason", then how
// many more; empty when there are none.
std::wstring failuresNotice(const std::vector<PlanItem>& plan, const PathStyle& style);

// The rows a run would leave as they are, by why.
struct SkippedRows {
    int64_t refused = 0;    // the new name cannot be had
    int64_t conflicts = 0;  // the name is taken and the policy skips
    int64_t undecided = 0;  // the name could not be worked out
    int64_t noValue = 0;    // the file has no value for a token of the template
    int64_t total() const { return refused + conflicts + undecided + noValue; }
};
// The question before a run that would skip rows (empty: it skips none).
std::wstring startQuestionText(const SkippedRows& rows);
// The question before an undo of this many files.
std::wstring undoQuestionText(size_t files);

// Adds what one walk could not take in to what earlier ones could not.
void mergeIntakeReport(IntakeReport& into, IntakeReport from);
// The notice of folders that could not be read and links that lead nowhere.
std::wstring intakeReportText(const IntakeReport& report);

// The box after an undo: how many files went back, and the notice of any
// left under a temporary name.
std::wstring undoResultText(size_t movedBack, const std::wstring& leftoverNotice);
// The files an undo left where they are, each by name with the reason (a
// few, then how many in all); empty when there are none.
std::wstring undoFailureNotice(const std::vector<UndoFailure>& failed, const PathStyle& style);
// The format with "%s" (and "%t") replaced by the texts.
std::wstring fillText(const wchar_t* format, const std::wstring& s, const std::wstring& t = {});
// What a person hears of the kept files that could not be read or written.
std::wstring storeProblemText(const std::vector<StoreProblem>& problems);

}  // namespace zv
