#include "app/self_tests.h"

#include <cstdio>
#include <string>

#include "engine/text.h"
#include "ui/caret_cases.h"
#include "ui/main_window.h"
#include "ui/paint_widgets.h"

namespace zv {

namespace {

std::string format(const char* fmt, auto... args) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

bool runHitTestSelfTest(MainWindow& window) {
    Canvas& canvas = window.host().canvas();
    bool all = true;
    for (const CaretCase& c : CaretCases) {
        const std::wstring text = c.text;
        const int got = canvas.caretFromPoint(text, WidgetTextSize, c.x, 8);
        float w = 0, h = 0;
        if (!text.empty()) canvas.measureText(text, WidgetTextSize, w, h);
        const bool ok = got == c.caret;
        all = all && ok;
        window.host().appendDiagnostics("hitdbg.txt", format("[%s] x=%.1f -> %d (expect %d) measW=%.1f %s\n",
                                                           wideToUtf8(text).c_str(), double(c.x), got, c.caret,
                                                           double(w), ok ? "OK" : "MISMATCH"));
    }
    window.host().appendDiagnostics("hitdbg.txt", format("hitTest %s\n", all ? "ALL PASS" : "HAS MISMATCH"));
    return all;
}

bool runClipboardSelfTest(MainWindow& window) {
    Host& host = window.host();
    bool ok = true;
    auto report = [&](const char* name, const std::wstring& shown, bool passed) {
        ok = ok && passed;
        const std::string line =
            format("[%s] %s -> %s\n", name, wideToUtf8(shown).c_str(), passed ? "PASS" : "FAIL");
        host.appendDiagnostics("clipdbg.txt", line);
        std::fputs(line.c_str(), stdout);
    };
    auto readBack = [&]() {
        std::wstring text;
        if (!host.getClipboardText(text)) text.clear();
        return text;
    };
    auto setUp = [&](WidgetId id, const std::wstring& text, int32_t caret, int32_t anchor) {
        window.setField(id, TextField{text, caret, anchor});
        return &window.field(id);
    };

    setUp(WidgetId::TemplateEdit, L"hello", 5, -1);
    window.copySelection();
    {
        const std::wstring got = readBack();
        report("copy-all", got == L"hello" && readBack() == L"hello" ? L"hello" : L"MISMATCH", got == L"hello");
    }

    setUp(WidgetId::TemplateEdit, L"hello", 4, 2);
    window.copySelection();
    {
        const std::wstring got = readBack();
        report("copy-sel", got == L"ll" && readBack() == L"ll" ? L"ll" : L"MISMATCH", got == L"ll");
    }

    const TextField* f = setUp(WidgetId::TemplateEdit, L"hello", 4, 2);
    host.setClipboardText(L"XY");
    window.pasteClipboard();
    report("paste-over", f->text, f->text == L"heXYo" && f->caret == 4 && f->anchor == -1);

    f = setUp(WidgetId::TemplateEdit, window.field(WidgetId::TemplateEdit).text, 5, -1);
    host.setClipboardText(L"ZZ");
    window.pasteClipboard();
    report("paste-ins", f->text == L"heXYoZZ" ? f->text : L"MISMATCH", f->text == L"heXYoZZ");

    f = setUp(WidgetId::TemplateEdit, window.field(WidgetId::TemplateEdit).text, 2, -1);
    window.cutSelection();
    report("cut-all", f->text.empty() ? L"empty" : L"MISMATCH", f->text.empty());

    f = setUp(WidgetId::StartNum, L"", 0, -1);
    host.setClipboardText(L"-12ab34");
    window.pasteClipboard();
    report("paste-num", f->text == L"-1234" ? f->text : L"MISMATCH", f->text == L"-1234");
    return ok;
}

}  // namespace zv
