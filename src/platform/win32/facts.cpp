// The files' facts on Windows: times from the file system (the creation
// time is the birth time), metadata through WIC's metadata query reader
// (JPEG and TIFF Exif), HEIF/AVIF sizes and videos' dates and sizes
// through our own box reader (media/heif.h).
// Local time is the C runtime's (_localtime64_s, which honours TZ). The Exif
// inside a HEIF file is not read here: WIC takes no bare Exif block.
#include "platform/win32/com.h"

#include <propvarutil.h>
#include <wincodec.h>

#include <ctime>
#include <string>

#include "engine/facts.h"
#include "media/dates.h"
#include "media/heif.h"

namespace zv {

namespace {

std::optional<CivilTime> localCivil(int64_t seconds, int32_t millis) {
    const __time64_t t = seconds;
    struct tm parts {};
    if (_localtime64_s(&parts, &t) != 0) return std::nullopt;
    return CivilTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                     parts.tm_sec, millis};
}

// 100-ns ticks since 1601 → seconds since 1970 and milliseconds.
std::optional<CivilTime> fromFileTime(const FILETIME& ft) {
    const uint64_t ticks = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    if (ticks == 0) return std::nullopt;
    constexpr uint64_t From1601To1970 = 116444736000000000ull;
    if (ticks < From1601To1970) return std::nullopt;
    const uint64_t since = ticks - From1601To1970;
    return localCivil(int64_t(since / 10000000), int32_t(since % 10000000 / 10000));
}

// COM on the calling thread for as long as the thread lives.
struct ComOnThread {
    HRESULT hr;
    bool ok;  // COM is there: ours, or the thread's own apartment (WIC works in either)
    ComOnThread() : hr(CoInitializeEx(nullptr, COINIT_MULTITHREADED)), ok(SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE) {}
    ~ComOnThread() {
        if (SUCCEEDED(hr)) CoUninitialize();
    }
};

std::string textOf(IWICMetadataQueryReader* reader, const wchar_t* query) {
    PROPVARIANT v;
    PropVariantInit(&v);
    std::string out;
    if (SUCCEEDED(reader->GetMetadataByName(query, &v))) {
        if (v.vt == VT_LPSTR && v.pszVal) out = v.pszVal;
        else if (v.vt == VT_LPWSTR && v.pwszVal) {
            for (const wchar_t* p = v.pwszVal; *p; ++p) out += char(*p < 128 ? *p : '_');
        }
    }
    PropVariantClear(&v);
    return out;
}

long numberOf(IWICMetadataQueryReader* reader, const wchar_t* query) {
    PROPVARIANT v;
    PropVariantInit(&v);
    long out = 0;
    if (SUCCEEDED(reader->GetMetadataByName(query, &v))) {
        if (v.vt == VT_UI2) out = v.uiVal;
        else if (v.vt == VT_UI4) out = long(v.ulVal);
        else if (v.vt == VT_I4) out = v.lVal;
    }
    PropVariantClear(&v);
    return out;
}

std::wstring metadataText(const std::string& bytes) {
    std::wstring text(bytes.begin(), bytes.end());
    for (wchar_t& c : text)
        if (c < 32 || c > 126) c = c == 0 ? L' ' : L'_';
    while (!text.empty() && text.back() == L' ') text.pop_back();
    while (!text.empty() && text.front() == L' ') text.erase(0, 1);
    return text;
}

bool startsWithFolded(const std::wstring& s, const std::wstring& prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (towlower(s[i]) != towlower(prefix[i])) return false;
    return true;
}

// The Exif of a JPEG sits under /app1/ifd, of a TIFF under /ifd.
void readExif(IWICMetadataQueryReader* reader, const std::wstring& root, FileFacts& facts, UINT& w, UINT& h) {
    struct Source {
        const wchar_t* date;
        const wchar_t* subSeconds;
    };
    const Source sources[] = {
        {L"/exif/{ushort=36867}", L"/exif/{ushort=37521}"},
        {L"/exif/{ushort=36868}", L"/exif/{ushort=37522}"},
    };
    for (const Source& s : sources) {
        if (auto when = parseMetadataDate(textOf(reader, (root + s.date).c_str()))) {
            when->millis = subSecondMillis(textOf(reader, (root + s.subSeconds).c_str()));
            facts.taken = when;
            break;
        }
    }
    const std::wstring make = metadataText(textOf(reader, (root + L"/{ushort=271}").c_str()));
    const std::wstring model = metadataText(textOf(reader, (root + L"/{ushort=272}").c_str()));
    if (!model.empty()) facts.camera = make.empty() || startsWithFolded(model, make) ? model : make + L" " + model;
    const long orientation = numberOf(reader, (root + L"/{ushort=274}").c_str());
    if (orientation >= 5 && orientation <= 8) std::swap(w, h);
}

// HEIF/AVIF stills and MP4/MOV/3GP videos, through our own box reader:
// WIC has no HEIF without the system's extension and no reader of videos.
// False when the file is not such a file.
bool readBoxFile(const std::wstring& path, FileFacts& facts) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool boxes = false;
    if (GetFileSizeEx(file, &size)) {
        const ReadAt read = [file](uint64_t offset, size_t n, std::string& out) {
            out.resize(n);
            OVERLAPPED at{};
            at.Offset = DWORD(offset);
            at.OffsetHigh = DWORD(offset >> 32);
            DWORD got = 0;
            return n <= 0xFFFFFFFFu && ReadFile(file, out.data(), DWORD(n), &got, &at) && got == n;
        };
        const uint64_t bytes = uint64_t(size.QuadPart);
        boxes = looksLikeBoxFile(read, bytes);
        HeifMetadata heif;
        MovieHeader movie;
        if (boxes && readHeifMetadata(read, bytes, heif)) {
            facts.width = pictureSize(heif.width);
            facts.height = pictureSize(heif.height);
        } else if (boxes && readMovieHeader(read, bytes, movie)) {
            // Stored in UTC; shown as the clock on the wall.
            if (auto unix = quickTimeToUnix(movie.created)) facts.taken = localCivil(*unix, -1);
            facts.width = pictureSize(movie.width);
            facts.height = pictureSize(movie.height);
        }
    }
    CloseHandle(file);
    return boxes;
}

class WicFacts final : public FactsSource {
public:
    FileStamp fileTimes(const std::wstring& path, FileFacts& facts) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        FileStamp stamp;
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return stamp;
        stamp.present = true;
        stamp.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        stamp.modifiedNs =
            int64_t((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime) * 100;
        facts.modified = fromFileTime(data.ftLastWriteTime);
        facts.created = fromFileTime(data.ftCreationTime);
        return stamp;
    }

    void readContents(const std::wstring& path, FileFacts& facts) override {
        if (readBoxFile(path, facts)) return;
        thread_local ComOnThread com;
        if (!com.ok) return;
        ComPtr<IWICImagingFactory> factory;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
            return;
        ComPtr<IWICBitmapDecoder> decoder;
        if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                      WICDecodeMetadataCacheOnDemand, &decoder)))
            return;
        ComPtr<IWICBitmapFrameDecode> frame;
        if (FAILED(decoder->GetFrame(0, &frame))) return;
        UINT w = 0, h = 0;
        frame->GetSize(&w, &h);
        ComPtr<IWICMetadataQueryReader> reader;
        if (SUCCEEDED(frame->GetMetadataQueryReader(&reader))) {
            GUID format{};
            decoder->GetContainerFormat(&format);
            readExif(reader.Get(), format == GUID_ContainerFormatTiff ? L"/ifd" : L"/app1/ifd", facts, w, h);
        }
        facts.width = pictureSize(w);
        facts.height = pictureSize(h);
    }
};

}  // namespace

FactsSource& platformFactsSource() {
    static WicFacts source;
    return source;
}

}  // namespace zv
