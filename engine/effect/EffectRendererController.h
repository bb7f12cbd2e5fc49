#pragma once

#include "engine/effect/EffectController.h"

#include <cstdint>

namespace ZEPH
{
struct EffectVertexFmt;

// A controller that gives a particle layer each particle's geometry instead of changing the
// particle: the layer reserves the counts for every particle, then lets it write one particle's
// vertices (in the particle's local space; the colour slot is the caller's) and triangles.
class EffectRendererController : public EffectController
{
public:
    using EffectController::EffectController;

    int getControllerCategory() const override { return kRendererCategory; }
    bool affectsPosition() const override { return false; }

    // Constant for the controller, so a layer can reserve all its particles at once.
    virtual std::uint32_t getVertexCount() const = 0;
    virtual std::uint32_t getIndexCount() const = 0;
    // uv is the particle's texture rectangle u0, v0, u1, v1 in the material's texture space;
    // answers the vertices written.
    virtual std::uint16_t fillVertices(const float (&uv)[4], bool swapUV, EffectVertexFmt* vertices) const = 0;
    // firstVertex is the index of the particle's first vertex; answers the indices written.
    virtual std::uint16_t fillIndices(std::uint16_t firstVertex, std::uint16_t* indices) const = 0;
};
}
