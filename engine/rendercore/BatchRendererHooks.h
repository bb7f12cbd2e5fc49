#pragma once

#include <cstdint>
#include <functional>

namespace ZEPH
{
class Renderable;
class RenderInput;
class RenderQueue;

// Where the render queues hand work to the static batch renderer, the mesh-part batch
// registry and the part batch renderer. Each hook is empty (nothing happens) until its
// renderer exists; tests set them to watch.
struct BatchRendererHooks
{
    // Static batches of a batch type, with the batch count the queues pass (32).
    static inline std::function<void(std::int32_t type, std::int32_t count)> staticPreRender;
    static inline std::function<void(std::int32_t type, std::int32_t count)> staticRender;
    // A render input that belongs to a static batch, with the empty batch membership.
    static inline std::function<void(RenderInput* input)> staticBatchEntry;
    // The mesh-part registry's work before "PartModel" is drawn: small groups join the queue.
    static inline std::function<void(RenderQueue& queue)> meshPartPrepare;
    // The part batch renderer: prepare a row, take a renderable into it, draw it.
    static inline std::function<void(std::int32_t row)> partPrepare;
    static inline std::function<void(Renderable* renderable, std::int32_t row)> partAdd;
    static inline std::function<void(std::int32_t row)> partRender;

    static void clear()
    {
        staticPreRender = nullptr;
        staticRender = nullptr;
        staticBatchEntry = nullptr;
        meshPartPrepare = nullptr;
        partPrepare = nullptr;
        partAdd = nullptr;
        partRender = nullptr;
    }
};
}
