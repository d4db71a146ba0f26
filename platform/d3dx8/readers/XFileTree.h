#pragma once
// The generic object tree of an .x file: each data object with its template name, instance name, numbers and
// strings in order, and its child objects and references in order. Templates are skipped.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace d3dx {

struct XNode {
    std::string type;       // template name, e.g. "Mesh"; empty for a reference
    std::string name;       // instance name, or the name a reference refers to
    bool reference = false;  // a "{ Name }" reference instead of an object
    std::vector<double> numbers;
    std::vector<std::string> strings;
    std::vector<XNode> children;
};

// Thrown for a malformed file; caught at the reader's edge.
struct XFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Deepest nesting of objects accepted.
constexpr int MaxXNesting = 64;

// Parses a whole file (header included) into its top-level objects; throws XFileError.
std::vector<XNode> ParseXTree(std::span<const uint8_t> bytes);

}  // namespace d3dx
