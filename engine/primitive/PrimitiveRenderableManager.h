#pragma once

#include "engine/math/Vector3.h"
#include "engine/primitive/CatenaryState.h"

#include <cstdint>

namespace ZEPH
{
class PrimitiveRenderable;
class Root;

// Makes the constraint and force gizmos, rebuilds the shapes whose size changes, and orients,
// places and queues a primitive for the frame. Holds the catenary state the ropes share. One
// record a renderer set-up; main thread only.
class PrimitiveRenderableManager
{
public:
    // Null before the first renderer set-up and after shut-down.
    static PrimitiveRenderableManager* Instance();
    // Replaces the record by a fresh one; the root runs it on every renderer set-up.
    static void reset();
    static void release();

    // Owned by the caller, who deletes it; kinds 0, 1 and 5 come with their geometry.
    PrimitiveRenderable* create(std::int32_t kind);
    // Queues the primitive turned from +Z onto the direction (ropes about the vertical only)
    // at the position; nothing for null or a primitive without geometry.
    void renderOriented(PrimitiveRenderable* primitive, const Vector3& position, const Vector3& direction);
    void buildCylinder(PrimitiveRenderable* primitive, float radius, float length);
    void buildRope(PrimitiveRenderable* primitive, float thickness, float length, const Vector3& span);
    void buildSpring(PrimitiveRenderable* primitive, float coilRadius, float wireRadius, float turns, float length);
    void setScale(PrimitiveRenderable* primitive, float scale);

    CatenaryState catenary;
};

// Hands the root the set-up and release of the record.
void installPrimitiveRenderables(Root& root);
}
