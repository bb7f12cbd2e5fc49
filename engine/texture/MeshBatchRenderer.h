#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <functional>

namespace ZEPH
{
// What the textures need of the static batcher: which batch indices belong to a batch, its
// size-limit switch and sub-texture sizes, and the append of a sub-texture's pixels to the
// batch's atlas. Until the batcher exists nothing is batched and appends are dropped; a
// recorder set here (tests) sees every append.
class MeshBatchRenderer
{
public:
    // Load name, level, RGBA pixels (4 bytes a pixel), width, height.
    using AppendRecorder = std::function<void(const String& name, std::uint32_t level, const std::uint8_t* pixels,
                                              std::uint32_t width, std::uint32_t height)>;

    static bool isValidBatchType(std::int32_t index) { return s_bBatching && index >= 1 && index <= 6; }
    static void setBatching(bool on) { s_bBatching = on; }

    static bool isSizeLimited() { return s_bSizeLimit; }
    static void setSizeLimited(bool on) { s_bSizeLimit = on; }
    static std::int32_t getSubTexHalfSize() { return s_nSubTexHalfSize; }
    static std::int32_t getSubTexRegionSize() { return s_nSubTexRegionSize; }
    static void setSubTexSizes(std::int32_t halfSize, std::int32_t regionSize)
    {
        s_nSubTexHalfSize = halfSize;
        s_nSubTexRegionSize = regionSize;
    }

    static void appendSubTexture(const String& name, std::uint32_t level, const std::uint8_t* pixels,
                                 std::uint32_t width, std::uint32_t height)
    {
        if (s_recorder)
            s_recorder(name, level, pixels, width, height);
    }
    static void setAppendRecorder(AppendRecorder recorder) { s_recorder = std::move(recorder); }

    // The batcher's set-up of one batch type (1 to 6) when the drawn scene changes, its
    // per-frame update of the render queues and the refresh of the batched materials after a
    // quality change. With nothing batched they only tell the recorder (tests) of the call.
    using CallRecorder = std::function<void(const char* operation, std::int32_t batchType)>;
    static void initBatchType(std::int32_t batchType) { recordCall("initBatchType", batchType); }
    static void update() { recordCall("update", 0); }
    static void refreshMaterials() { recordCall("refreshMaterials", 0); }
    static void setCallRecorder(CallRecorder recorder) { s_callRecorder = std::move(recorder); }

private:
    static void recordCall(const char* operation, std::int32_t batchType)
    {
        if (s_callRecorder)
            s_callRecorder(operation, batchType);
    }

    static inline bool s_bBatching = false;
    static inline bool s_bSizeLimit = true;
    static inline std::int32_t s_nSubTexHalfSize = 512;
    static inline std::int32_t s_nSubTexRegionSize = 256;
    static inline AppendRecorder s_recorder;
    static inline CallRecorder s_callRecorder;
};
}
