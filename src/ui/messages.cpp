#include "ui/messages.h"

#include "ui/texts.h"

namespace zv {

namespace {

void appendNotice(std::wstring& text, const std::wstring& notice) {
    if (!notice.empty()) text += L"\n\n" + notice;
}

}  // namespace

std::wstring runResultText(const RunCounters& c, int32_t cancelledLeft, const std::wstring& leftoverNotice) {
    using std::to_wstring;
    std::wstring text = uitext::ResultTitle + to_wstring(c.renamed) + uitext::ResultSkipped + to_wstring(c.skipped) +
                        uitext::ResultUnchanged + to_wstring(c.unchanged) + uitext::ResultFailed +
                        to_wstring(c.failed) + uitext::ResultEnd;
    if (cancelledLeft > 0)
        text += uitext::ResultCancelledPrefix + to_wstring(cancelledLeft) + uitext::ResultCancelledSuffix;
    appendNotice(text, leftoverNotice);
    return text;
}

std::wstring undoResultText(size_t movedBack, const std::wstring& leftoverNotice) {
    std::wstring text = uitext::UndoDonePrefix + std::to_wstring(movedBack) + uitext::UndoDoneSuffix;
    appendNotice(text, leftoverNotice);
    return text;
}

}  // namespace zv
