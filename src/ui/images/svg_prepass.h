// A text pre-pass over SVG before it reaches a rasterizer that knows no
// nested <svg> elements: each nested one becomes a <g> that carries its
// placement as a transform. Bytes in, bytes out; no XML parser.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zv {

std::string flattenNestedSvg(const char* bytes, size_t length);

// The value of one quoted attribute (single or double quotes) of a tag's text;
// empty when there is none. No unescaping, no spaces around '='.
std::string readAttr(const std::string& tag, const std::string& name);

// The numbers of a list such as a viewBox, separated by spaces, tabs or commas;
// anything that is not a number is skipped one character at a time.
std::vector<float> parseNumberList(const std::string& text);

}  // namespace zv
