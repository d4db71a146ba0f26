// The .x reader on arbitrary bytes: a model it accepts refers only to vertices and materials it holds.

#include "readers/XFile.h"

namespace {

void Require(bool condition)
{
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    d3dx::XModel model;
    if (!d3dx::ReadXFile(std::span<const uint8_t>(data, size), model).empty()) {
        Require(model.vertices.empty() && model.indices.empty() && model.materials.empty());
        return 0;
    }
    Require(!model.materials.empty());
    Require(model.indices.size() == model.attributes.size() * 3);
    for (uint32_t index : model.indices) Require(index < model.vertices.size());
    for (uint32_t attribute : model.attributes)
        Require(attribute == d3dx::NoSubset || attribute < model.materials.size());
    return 0;
}
