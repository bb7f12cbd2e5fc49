#pragma once

#include <functional>

namespace ZEPH
{
class RenderInput;

// Where an owner of batched render inputs tells the mesh batch renderer that one leaves its
// batch for good (entity destroyed or excluded from batching). Empty until the renderer exists.
struct BatchMemberHooks
{
    static inline std::function<bool(RenderInput* input)> removeFromBatch;
};
}
