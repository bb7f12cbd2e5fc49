// A ".mesh" or ".skin" stream, read under each of the loader's layout choices.
#include "engine/memory/EngineMemory.h"
#include "engine/model/Mesh.h"
#include "engine/model/SubMesh.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Pass 0 only merges vertices, 1 adds half floats, 2 drops normals without merging, and 3
    // merges with the last argument of prepareFromStream set.
    for (int choice = 0; choice < 4; ++choice)
    {
        // Each pass hands its own copy to the stream, and the extra byte keeps the request above
        // zero for empty input.
        auto* copy = static_cast<std::uint8_t*>(ZEPH::engineMalloc(size + 1));
        if (size != 0)
            std::memcpy(copy, data, size);
        ZEPH::Mesh mesh("fuzz.mesh");
        mesh.setHalfFloat(choice == 1);
        mesh.setDropNormals(choice == 2);
        mesh.setMergeVertices(choice != 2);
        mesh.prepareFromStream(std::make_unique<ZEPH::MemoryDataStream>(ZEPH::String("fuzz.mesh"), copy, size, true, true),
                               choice == 3);
        // The result of preparing is ignored, so these calls also run on a refused mesh.
        for (std::size_t i = 0; i < mesh.getSubMeshCount(); ++i)
            mesh.getSubMesh(std::int32_t(i))->buildOutline(0.1f);
        mesh.getGeometryCopies();
    }
    return 0;
}
