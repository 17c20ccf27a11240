// The real window under a real window system: its class and frame, the
// window procedure's answers, input reaching the core, a whole run driven by
// WM_TIMER on real files, drag and drop, the clipboard and the screenshot.
#include <gtest/gtest.h>

#include "platform/win32/win32.h"

#include <shellapi.h>
#include <shlobj.h>
#include <wincodec.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/facts.h"
#include "engine/text.h"
#include "platform/win32/desktop.h"
#include "platform/win32/drop.h"
#include "platform/win32/image_frame.h"
#include "platform/win32/screenshot.h"
#include "support/temp_dir.h"
#include "ui/texts.h"
#include "win32_fixture.h"

namespace zv {
namespace {

using test::BoxAnswerer;
using test::LiveWindow;
using test::TempDir;

POINT screenPoint(HWND hwnd, float x, float y) {
    POINT p{LONG(x), LONG(y)};
    ClientToScreen(hwnd, &p);
    return p;
}

LRESULT hitAt(HWND hwnd, float x, float y) {
    const POINT p = screenPoint(hwnd, x, y);
    return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
}

POINT centre(const RectF& r) { return POINT{LONG(r.x + r.w / 2), LONG(r.y + r.h / 2)}; }

void click(HWND hwnd, POINT p) {
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

TEST(Window, ClassStyleAndFrame) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    wchar_t cls[64] = {};
    GetClassNameW(w.hwnd(), cls, 64);
    EXPECT_EQ(std::wstring(cls), L"TolvaneMainWnd");
    wchar_t title[128] = {};
    GetWindowTextW(w.hwnd(), title, 128);
    EXPECT_EQ(std::wstring(title), uitext::WindowTitle);
    const DWORD style = DWORD(GetWindowLongPtrW(w.hwnd(), GWL_STYLE));
    EXPECT_EQ(style & 0x800F0000u, 0x800F0000u);
    EXPECT_EQ(style & WS_CAPTION, 0u);
    EXPECT_EQ(GetWindowLongPtrW(w.hwnd(), GWL_EXSTYLE) & ~LONG_PTR(WS_EX_WINDOWEDGE), 0);

    // The whole window is client area, 900 × 680, centred on the screen.
    RECT client{}, outer{};
    GetClientRect(w.hwnd(), &client);
    GetWindowRect(w.hwnd(), &outer);
    EXPECT_EQ(client.right - client.left, 900);
    EXPECT_EQ(client.bottom - client.top, 680);
    EXPECT_EQ(outer.right - outer.left, 900);
    EXPECT_EQ(outer.bottom - outer.top, 680);
    EXPECT_EQ(outer.left, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - 900) / 2));
    EXPECT_EQ(outer.top, std::max(0, (GetSystemMetrics(SM_CYSCREEN) - 680) / 2));
    EXPECT_TRUE(IsWindowVisible(w.hwnd()));
}

TEST(Window, MinimumAndMaximisedSize) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    MINMAXINFO info{};
    SendMessageW(w.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 860);
    EXPECT_EQ(info.ptMinTrackSize.y, 640);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(w.hwnd(), MONITOR_DEFAULTTONEAREST), &mi));
    EXPECT_EQ(info.ptMaxSize.x, mi.rcWork.right - mi.rcWork.left);
    EXPECT_EQ(info.ptMaxSize.y, mi.rcWork.bottom - mi.rcWork.top);
    EXPECT_EQ(info.ptMaxPosition.x, mi.rcWork.left - mi.rcMonitor.left);
    EXPECT_EQ(info.ptMaxPosition.y, mi.rcWork.top - mi.rcMonitor.top);
}

TEST(Window, HitTestingOfTheOwnFrame) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    const RectF close = w.core->widgetRect(WidgetId::CloseButton);
    const RectF theme = w.core->widgetRect(WidgetId::ThemeButton);
    const struct {
        const char* where;
        float x, y;
        LRESULT code;
    } cases[] = {
        {"top left corner", 2, 2, HTTOPLEFT},
        {"top right corner", 897, 2, HTTOPRIGHT},
        {"bottom left corner", 2, 677, HTBOTTOMLEFT},
        {"bottom right corner", 897, 677, HTBOTTOMRIGHT},
        {"left border", 2, 300, HTLEFT},
        {"right border", 897, 650, HTRIGHT},
        {"the list's scroll bar, not a border", 897, 300, HTCLIENT},
        {"top border", 300, 2, HTTOP},
        {"bottom border", 300, 677, HTBOTTOM},
        {"header", 560, 22, HTCAPTION},
        {"the rule sets' name field in the header", 300, 22, HTCLIENT},
        {"close button", close.x + close.w / 2, close.y + close.h / 2, HTCLIENT},
        {"theme switch", theme.x + 3, theme.y + 3, HTCLIENT},
        {"file list", 600, 300, HTCLIENT},
    };
    for (const auto& c : cases) EXPECT_EQ(hitAt(w.hwnd(), c.x, c.y), c.code) << c.where;
}

TEST(Window, MouseAndKeysReachTheCore) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    // A click on the third tab shows the "添加" page.
    click(w.hwnd(), centre(w.core->widgetRect(WidgetId::TabAdd)));
    EXPECT_EQ(w.core->view().page, Page::Add);
    // Ctrl+1 goes back to the first page (the Ctrl state is read from the
    // keyboard, so it is set for this thread first).
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(w.hwnd(), WM_KEYDOWN, '1', 0);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(w.core->view().page, Page::Whole);

    // Typed characters go into the focused field and reach the rules.
    click(w.hwnd(), centre(w.core->widgetRect(WidgetId::TemplateEdit)));
    ASSERT_EQ(w.core->view().focus, WidgetId::TemplateEdit);
    for (wchar_t c : std::wstring(L"ab*")) SendMessageW(w.hwnd(), WM_CHAR, c, 0);
    SendMessageW(w.hwnd(), WM_KEYDOWN, VK_BACK, 0);
    SendMessageW(w.hwnd(), WM_CHAR, L'\b', 0);  // the character of Backspace is not text
    EXPECT_EQ(w.core->field(WidgetId::TemplateEdit).text, L"ab");
    EXPECT_EQ(w.core->rules().nameTemplate, L"ab");

    // The mouse leaving the window clears the hover.
    SendMessageW(w.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(LONG(w.core->widgetRect(WidgetId::TabReplace).x + 5), 60));
    SendMessageW(w.hwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(w.core->view().hover, WidgetId::None);
}

TEST(Window, ResizingFollowsTheClientArea) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    SetWindowPos(w.hwnd(), nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
    int cw = 0, ch = 0;
    w.host.clientSize(cw, ch);
    EXPECT_EQ(cw, 1000);
    EXPECT_EQ(ch, 700);
    EXPECT_EQ(w.core->view().width, 1000);
    EXPECT_EQ(w.core->view().height, 700);
    EXPECT_FLOAT_EQ(w.core->layout().headerRect.w, 1000);
}

// The program's own message boxes answered, files renamed by WM_TIMER ticks
// on Wine's (or Windows') file system, then undone.
TEST(Window, WholeRunOnRealFilesThenUndo) {
    TempDir dir;
    std::vector<std::wstring> paths;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        dir.write(name, name);
        paths.push_back(dir.wat(name));
    }
    LiveWindow w;
    ASSERT_TRUE(w.created);
    // A state folder for the run's journal (without one the run asks first).
    TempDir state;
    w.core->setStateFolder(state.wpath());
    w.core->addPaths(paths);
    ASSERT_TRUE(LiveWindow::pumpUntil([&] { return w.core->previewCurrent(); }));
    ASSERT_EQ(w.core->files().entries().size(), 20u);
    RuleSettings rules = w.core->rules();
    rules.nameTemplate = L"new_*";
    w.core->loadRules(rules);

    BoxAnswerer answers;
    w.core->startRename();
    // The plan and the run go on the window's worker; their results come as messages.
    ASSERT_TRUE(LiveWindow::pumpUntil(
        [&] { return w.core->lastRun() && !w.core->running() && !w.core->planning() && w.core->previewCurrent(); }));
    EXPECT_EQ(w.core->lastRun()->done(), 20);
    for (int i = 0; i < 20; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        EXPECT_FALSE(dir.exists(name)) << name;
        EXPECT_EQ(dir.read("new_" + name), name);
    }
    EXPECT_EQ(dir.snapshot().size(), 20u);  // no temporary names left behind
    EXPECT_TRUE(state.snapshot().empty());  // the journal and its lock gone

    // Ctrl+Z through the window procedure.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(w.hwnd(), WM_KEYDOWN, 'Z', 0);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    ASSERT_TRUE(LiveWindow::pumpUntil([&] { return !w.core->undoing(); }));
    for (int i = 0; i < 20; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        EXPECT_EQ(dir.read(name), name);
    }
    // Both boxes were shown by the window with their captions and texts.
    for (int i = 0; i < 100 && answers.captions().size() < 2; ++i) Sleep(20);
    const auto captions = answers.captions();
    const auto texts = answers.texts();
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], uitext::CaptionResults);
    EXPECT_EQ(captions[1], uitext::CaptionUndo);
    EXPECT_NE(texts[0].find(L"成功：20 项"), std::wstring::npos) << wideToUtf8(texts[0]);
    EXPECT_EQ(texts[1], L"已撤销 20 个文件的改名。");
}

// The template's tokens on real files through the window, with the
// Windows reader: videos (our box reader) named by their date in local
// time, and a photo without Exif marked and left with its reason once the
// start's question is answered Yes.
TEST(Window, FilesNamedByWhenTheyWereTaken) {
    if (test::fixtures().empty()) GTEST_SKIP() << "TOLVANE_FACTS_FIXTURES names no folder";
    test::FixedZone zone("CST-8");  // eight hours east of UTC, no summer time
    TempDir dir;
    std::vector<std::wstring> paths;
    for (const char* name : {"v.mp4", "v.mov", "plain.jpg"}) {
        std::filesystem::copy_file(std::filesystem::path(test::fixtures() + utf8ToWide(name)),
                                   std::filesystem::path(dir.wat(name)));
        paths.push_back(dir.wat(name));
    }
    const std::string mp4 = dir.read("v.mp4"), mov = dir.read("v.mov"), jpg = dir.read("plain.jpg");
    LiveWindow w;
    ASSERT_TRUE(w.created);
    TempDir state;
    w.core->setStateFolder(state.wpath());
    w.core->useFacts(platformFactsSource());
    w.core->addPaths(paths);
    RuleSettings rules = w.core->rules();
    rules.nameTemplate = L"<taken:yyyy-MM-dd HH.mm.ss>";
    w.core->loadRules(rules);
    ASSERT_TRUE(LiveWindow::pumpUntil([&] { return w.core->previewCurrent(); }));

    BoxAnswerer answers(true);
    w.core->startRename();
    ASSERT_TRUE(LiveWindow::pumpUntil(
        [&] { return w.core->lastRun() && !w.core->running() && !w.core->planning() && w.core->previewCurrent(); }))
        << "run " << bool(w.core->lastRun()) << " running " << w.core->running() << " planning "
        << w.core->planning() << " current " << w.core->previewCurrent() << "; "
        << answers.captions().size() << " boxes, the first: "
        << (answers.texts().empty() ? std::string() : wideToUtf8(answers.texts()[0]));
    EXPECT_EQ(dir.read("2021-06-16 06.20.30.mp4"), mp4);
    EXPECT_EQ(dir.read("2021-06-16 06.20.30.mov"), mov);
    EXPECT_EQ(dir.read("plain.jpg"), jpg);
    EXPECT_EQ(dir.snapshot().size(), 3u);
    for (int i = 0; i < 100 && answers.captions().size() < 2; ++i) Sleep(20);
    const auto texts = answers.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find(L"有 1 个文件不会被改名"), std::wstring::npos) << wideToUtf8(texts[0]);
    EXPECT_NE(texts[1].find(L"plain.jpg：无拍摄时间"), std::wstring::npos) << wideToUtf8(texts[1]);  // the result box
}

// A data object offering the dropped files as the shell does (CF_HDROP in
// global memory), or offering nothing of the kind.
class FileDropData final : public IDataObject {
public:
    explicit FileDropData(std::vector<std::wstring> files, bool offerFiles = true)
        : files(std::move(files)), offerFiles(offerFiles) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
        if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
        size_t units = 1;
        for (const auto& p : files) units += p.size() + 1;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + units * sizeof(wchar_t));
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES));
        for (const auto& p : files) {
            std::memcpy(text, p.c_str(), (p.size() + 1) * sizeof(wchar_t));
            text += p.size() + 1;
        }
        GlobalUnlock(memory);
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = memory;
        m->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
        return offerFiles && f && f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    std::vector<std::wstring> files;
    bool offerFiles;
};

TEST(DropTarget, ReadsTheShellsFileListInOrder) {
    TempDir dir;
    dir.write("z.txt", "z");
    dir.write("folder/B.txt", "b");
    dir.write("folder/a.txt", "a");
    dir.write("folder/sub/c.txt", "c");
    std::vector<std::wstring> got;
    auto* target = new DropTarget([&](const std::vector<std::wstring>& paths) { got = paths; });
    FileDropData data({dir.wat("z.txt"), dir.wat("folder")});
    DWORD effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(&data, 0, POINTL{}, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(target->Drop(&data, 0, POINTL{}, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(got, (std::vector<std::wstring>{dir.wat("z.txt"), dir.wat("folder")}));

    // Anything else than files: the copy cursor while over the window, and
    // nothing happens on the drop.
    got.clear();
    FileDropData text({}, false);
    effect = DROPEFFECT_COPY;
    target->DragEnter(&text, 0, POINTL{}, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    target->DragOver(0, POINTL{}, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(target->Drop(&text, 0, POINTL{}, &effect), S_OK);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(target->Drop(nullptr, 0, POINTL{}, &effect), S_OK);

    IUnknown* unknown = nullptr;
    EXPECT_EQ(target->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown->Release(), 1u);
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(target->QueryInterface(IID_IDataObject, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(target->Release(), 0u);
}

TEST(DropTarget, DroppedFolderReachesTheListThroughTheWindow) {
    TempDir dir;
    dir.write("folder/B.txt", "b");
    dir.write("folder/a.txt", "a");
    dir.write("folder/sub/c.txt", "c");
    LiveWindow w;
    ASSERT_TRUE(w.created);
    // The window registered its target: a second registration is refused.
    IDropTarget* probe = new DropTarget(nullptr);
    EXPECT_EQ(RegisterDragDrop(w.hwnd(), probe), DRAGDROP_E_ALREADYREGISTERED);
    probe->Release();

    auto* target = new DropTarget([&](const std::vector<std::wstring>& paths) { w.core->onDrop(paths); });
    FileDropData data({dir.wat("folder")});
    DWORD effect = DROPEFFECT_COPY;
    target->Drop(&data, 0, POINTL{}, &effect);
    target->Release();
    // The folder is walked on the window's worker.
    ASSERT_TRUE(LiveWindow::pumpUntil([&] { return w.core->previewCurrent(); }));
    ASSERT_EQ(w.core->files().entries().size(), 3u);
    EXPECT_EQ(w.core->files().entries()[0].path, dir.wat("folder/a.txt"));  // the name column's order
    EXPECT_EQ(w.core->files().entries()[1].path, dir.wat("folder/B.txt"));
    EXPECT_EQ(w.core->files().entries()[2].path, dir.wat("folder/sub/c.txt"));
}

TEST(Clipboard, TextRoundTripsThroughTheSystemClipboard) {
    LiveWindow w;
    ASSERT_TRUE(w.created);
    const std::wstring text = L"名字 name \U0001F600";
    ASSERT_TRUE(w.host.setClipboardText(text));
    std::wstring back;
    ASSERT_TRUE(w.host.getClipboardText(back));
    EXPECT_EQ(back, text);

    // Paste into a numeric field keeps digits and a leading minus only.
    w.core->setField(WidgetId::StartNum, TextField{L"", 0, -1});
    ASSERT_TRUE(w.host.setClipboardText(L"-12ab34"));
    w.core->pasteClipboard();
    EXPECT_EQ(w.core->field(WidgetId::StartNum).text, L"-1234");
}

std::pair<uint32_t, uint32_t> pngSize(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != 24 || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return {0, 0};
    auto be = [&](int at) {
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
               uint32_t(head[at + 3]);
    };
    return {be(16), be(20)};
}

// The last line of the screenshot's failure file.
std::string lastShotError() {
    std::ifstream in(std::filesystem::path(diagnosticsFolder() + L"\\shot_err.txt"), std::ios::binary);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
}

TEST(Screenshot, WritesTheWindowAsPngOfTheClientSize) {
    TempDir dir;
    LiveWindow w;
    ASSERT_TRUE(w.created);
    const std::wstring path = dir.wat("shot.png");
    ASSERT_TRUE(saveScreenshot(*w.core, w.host.drawing(), w.host.pictures(), w.hwnd(), path));
    EXPECT_EQ(pngSize(path), std::make_pair(900u, 680u));

    // Decoded again: opaque everywhere, the header in the light background.
    HRESULT hr = S_OK;
    const ComPtr<IWICImagingFactory> wic = createImagingFactory(hr);
    ASSERT_TRUE(wic);
    ComPtr<IWICBitmapDecoder> decoder;
    ASSERT_TRUE(SUCCEEDED(
        wic->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnLoad, &decoder)));
    ComPtr<IWICBitmapFrameDecode> frame;
    ASSERT_TRUE(SUCCEEDED(decoder->GetFrame(0, &frame)));
    ComPtr<IWICFormatConverter> converter;
    ASSERT_TRUE(SUCCEEDED(wic->CreateFormatConverter(&converter)));
    ASSERT_TRUE(SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                                0, WICBitmapPaletteTypeCustom)));
    std::vector<uint8_t> pixels(900 * 680 * 4);
    ASSERT_TRUE(SUCCEEDED(converter->CopyPixels(nullptr, 900 * 4, UINT(pixels.size()), pixels.data())));
    bool opaque = true;
    for (size_t i = 3; i < pixels.size(); i += 4) opaque = opaque && pixels[i] == 255;
    EXPECT_TRUE(opaque);
    const uint8_t* header = &pixels[(20 * 900 + 560) * 4];  // BGRA, an empty part of the header
    EXPECT_EQ(header[2], 0xF3);
    EXPECT_EQ(header[1], 0xF4);
    EXPECT_EQ(header[0], 0xF6);

    // The window still paints on screen afterwards.
    EXPECT_EQ(w.host.drawing().target() != nullptr, true);
}

TEST(Screenshot, FolderThatDoesNotExistFailsAtEncoding) {
    TempDir dir;
    LiveWindow w;
    ASSERT_TRUE(w.created);
    EXPECT_FALSE(saveScreenshot(*w.core, w.host.drawing(), w.host.pictures(), w.hwnd(), dir.wat("missing/shot.png")));
    const std::string line = lastShotError();
    EXPECT_EQ(line.rfind("SHOT_FAIL: PNG encode hr=0x", 0), 0u) << line;
    EXPECT_EQ(line.size(), std::string("SHOT_FAIL: PNG encode hr=0x12345678").size()) << line;
}

// A shot goes over one of our own earlier shots, never over anything else:
// the refusal is a line in shot_err.txt and what was there stays as it was.
TEST(Screenshot, ReplacesOnlyItsOwnEarlierShots) {
    TempDir dir;
    LiveWindow w;
    ASSERT_TRUE(w.created);
    const std::wstring ours = dir.wat("ours.png");
    ASSERT_TRUE(saveScreenshot(*w.core, w.host.drawing(), w.host.pictures(), w.hwnd(), ours));
    EXPECT_TRUE(saveScreenshot(*w.core, w.host.drawing(), w.host.pictures(), w.hwnd(), ours));
    EXPECT_EQ(pngSize(ours), std::make_pair(900u, 680u));
    dir.write("thesis.txt", "chapter one");
    dir.write("empty.png", "");
    for (const char* name : {"thesis.txt", "empty.png"}) {
        const std::string before = dir.read(name);
        EXPECT_FALSE(saveScreenshot(*w.core, w.host.drawing(), w.host.pictures(), w.hwnd(), dir.wat(name))) << name;
        EXPECT_EQ(lastShotError(), "SHOT_FAIL: existing file hr=0x80070050") << name;
        EXPECT_EQ(dir.read(name), before) << name;
    }
}

TEST(Screenshot, FailureLineFormat) {
    EXPECT_EQ(shotFailureLine("d2d not ok", E_FAIL), "SHOT_FAIL: d2d not ok hr=0x80004005\n");
    EXPECT_EQ(shotFailureLine("WIC lock", HRESULT(0x1A)), "SHOT_FAIL: WIC lock hr=0x0000001A\n");
}

}  // namespace
}  // namespace zv
