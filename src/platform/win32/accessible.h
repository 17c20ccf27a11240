// The painted window as screen readers see it on Windows: UI Automation
// providers over the core's accessibility model (ui/accessibility.h),
// handed out through WM_GETOBJECT. The providers only translate; the model
// says what exists and does what is asked.
#pragma once

#include <memory>

#include "platform/win32/win32.h"

struct IRawElementProviderSimple;

namespace zv {

class AccessModel;
struct UiaShared;

// Posted to the window when what it shows may have changed.
inline constexpr UINT AccessCatchUp = WM_APP + 18;

class UiaWindow {
public:
    UiaWindow(HWND hwnd, AccessModel* model);
    // Every provider handed out answers "not available" from then on.
    ~UiaWindow();
    UiaWindow(const UiaWindow&) = delete;
    UiaWindow& operator=(const UiaWindow&) = delete;

    // WM_GETOBJECT for UI Automation's root; false for any other object.
    bool onGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result);
    // What the model shows may have changed: the providers read it afresh,
    // and once a client listens, the change is told on AccessCatchUp.
    void changed();
    // AccessCatchUp: an action asked for by a client (posted so that the
    // client has its answer first), or the events of what changed.
    void onCatchUp(WPARAM wParam, LPARAM lParam);
    // The root provider, a new reference (tests reach the tree through it).
    IRawElementProviderSimple* root();

private:
    std::shared_ptr<UiaShared> shared;
};

}  // namespace zv
