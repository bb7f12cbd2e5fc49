// A ".matl" material list beside a mesh.
#include "engine/model/Mesh.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::Mesh mesh("fuzz.mesh");
    mesh.parseMtlText(reinterpret_cast<const char*>(data), size, "fuzz.matl");
    return 0;
}
