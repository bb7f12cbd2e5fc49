// A ".skin" stream read as a skinned mesh, then split into face sets of at most 70 bones.
#include "engine/memory/EngineMemory.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/SubMesh.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* copy = static_cast<std::uint8_t*>(ZEPH::engineMalloc(size + 1));
    if (size != 0)
        std::memcpy(copy, data, size);
    ZEPH::SkinnedMesh mesh("fuzz.skin");
    if (mesh.prepareFromStream(std::make_unique<ZEPH::MemoryDataStream>(ZEPH::String("fuzz.skin"), copy, size, true, true),
                               true))
        mesh.splitSubMeshes();
    return 0;
}
