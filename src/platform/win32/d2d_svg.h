// Direct2D's SVG documents, which the compiler's headers do not declare.
#pragma once

#include "platform/win32/win32.h"

#include <d2d1_1.h>

namespace zv {

// The SVG drawing of Direct2D (Windows 10 1703 and later) lives on
// ID2D1DeviceContext5. Only its two SVG calls are used; the 23 slots of
// ID2D1DeviceContext1 to 4 before them are listed so that the two land where
// the system has them (slots 115 and 116 counted from QueryInterface).
inline const IID IID_SvgDeviceContext = {0x7836d248, 0x68cc, 0x4df6, {0xb9, 0xe8, 0xde, 0x99, 0x1b, 0xf6, 0x2e, 0xb7}};

struct SvgDeviceContext : public ID2D1DeviceContext {
    // ID2D1DeviceContext1: 3 slots.
    virtual void STDMETHODCALLTYPE deviceContext1Slot1() = 0;
    virtual void STDMETHODCALLTYPE deviceContext1Slot2() = 0;
    virtual void STDMETHODCALLTYPE deviceContext1Slot3() = 0;
    // ID2D1DeviceContext2: 11 slots.
    virtual void STDMETHODCALLTYPE deviceContext2Slot1() = 0;
    virtual void STDMETHODCALLTYPE deviceContext2Slot2() = 0;
    virtual void STDMETHODCALLTYPE deviceContext2Slot3() = 0;
    virtual void STDMETHODCALLTYPE deviceContext2Slot4() = 0;
    virtual void STDMETHODCALLTYPE deviceContext2Slot5() = 0;
    virtual void STDMETHODCALLTYPE deviceContext2Slot6() = 0;
    virtual void STDMETHODCALLTYPE deviceContext2Slot7() = 0;
    virtual void STDMETHODCALLTYPE deviceContext2Slot8() = 0;
    virtual void STDMETHODCALLTYPE deviceContext2Slot9() = 0;
    virtual void STDMETHODCALLTYPE deviceContext2Slot10() = 0;
    virtual void STDMETHODCALLTYPE deviceContext2Slot11() = 0;
    // ID2D1DeviceContext3: 2 slots.
    virtual void STDMETHODCALLTYPE deviceContext3Slot1() = 0;
    virtual void STDMETHODCALLTYPE deviceContext3Slot2() = 0;
    // ID2D1DeviceContext4: 7 slots.
    virtual void STDMETHODCALLTYPE deviceContext4Slot1() = 0;
    virtual void STDMETHODCALLTYPE deviceContext4Slot2() = 0;
    virtual void STDMETHODCALLTYPE deviceContext4Slot3() = 0;
    virtual void STDMETHODCALLTYPE deviceContext4Slot4() = 0;
    virtual void STDMETHODCALLTYPE deviceContext4Slot5() = 0;
    virtual void STDMETHODCALLTYPE deviceContext4Slot6() = 0;
    virtual void STDMETHODCALLTYPE deviceContext4Slot7() = 0;
    // ID2D1DeviceContext5 (the document is an ID2D1SvgDocument).
    virtual HRESULT STDMETHODCALLTYPE CreateSvgDocument(IStream* inputXmlStream, D2D1_SIZE_F viewportSize,
                                                        IUnknown** svgDocument) = 0;
    virtual void STDMETHODCALLTYPE DrawSvgDocument(IUnknown* svgDocument) = 0;
};

}  // namespace zv
