#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// What the texture loader needs of the mesh batch renderer, which lives above the textures:
// whether a batch kind takes atlas textures, the downscaling rule of batched textures, and the
// hand-over of a batched texture's decoded pixels. The renderer installs itself while it lives;
// without one nothing is batched.
class BatchSubTexSink
{
public:
    virtual ~BatchSubTexSink() = default;

    static BatchSubTexSink* current() { return s_pCurrent; }
    static void install(BatchSubTexSink* sink) { s_pCurrent = sink; }

    // Kinds 1 to 6 take run-time atlas textures; none does while no renderer lives.
    static bool isValidBatchType(std::int32_t type) { return s_pCurrent != nullptr && type >= 1 && type <= 6; }

    virtual bool isDownscaleLargeSubTex() const = 0;
    virtual std::int32_t getSubTexHalfSize() const = 0;
    virtual std::int32_t getRegionSize() const = 0;
    // Level LEVEL of the texture's RGBA pixels, copied; false when the texture is not waiting.
    virtual bool setSubTexPixels(const String& textureName, std::uint32_t level, const std::uint8_t* pixels,
                                 std::size_t bytes) = 0;

private:
    static inline BatchSubTexSink* s_pCurrent = nullptr;
};
}
