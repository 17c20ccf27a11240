// The nested-<svg> pre-pass and its attribute and number readers over any bytes.
#include <cmath>
#include <string>

#include "fuzz_input.h"
#include "ui/images/svg_prepass.h"

using namespace zv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string text(bytes, size);

    const std::string flat = flattenNestedSvg(bytes, size);
    // Only <svg> tags are rewritten: text without one passes byte for byte.
    if (text.find("<svg") == std::string::npos && text.find("</svg") == std::string::npos && flat != text)
        fuzz::fail("text without svg tags changed");
    // Flattening what is already flat changes nothing more.
    if (flattenNestedSvg(flat.data(), flat.size()) != flat) fuzz::fail("a second pass changes nothing");

    // The first line names an attribute; the rest is the tag.
    const size_t nl = text.find('\n');
    const std::string name = nl == std::string::npos ? std::string("viewBox") : text.substr(0, nl);
    const std::string tag = nl == std::string::npos ? text : text.substr(nl + 1);
    const std::string value = readAttr(tag, name);
    if (!value.empty() && tag.find(value) == std::string::npos) fuzz::fail("an attribute value is text of the tag");

    const std::vector<float> numbers = parseNumberList(text);
    if (numbers.size() > size) fuzz::fail("more numbers than characters");
    return 0;
}
