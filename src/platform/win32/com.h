// COM objects are held by the SDK's own smart pointer: each released once,
// on every path, when its holder goes or takes another.
#pragma once

#include "platform/win32/win32.h"

#include <wrl/client.h>

namespace zv {

template <class T>
using ComPtr = Microsoft::WRL::ComPtr<T>;

}  // namespace zv
