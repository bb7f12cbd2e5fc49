#pragma once

#include "engine/math/Box.h"

#include <cstdint>
#include <functional>

namespace QUADRON
{
// Reports the world boxes of the parts that bakes cover to the light-bake manager. The parts
// come from the source, which calls its argument with each part's 64-bit id and world box; the
// default source walks every part of every scene of the current world, under its instance id.
class LightBakeClient
{
public:
    using PartVisitor = std::function<void(std::uint64_t id, const ZEPH::Box& box)>;
    using PartSource = std::function<void(const PartVisitor& visit)>;

    LightBakeClient();

    void setPartSource(PartSource source) { m_source = std::move(source); }
    void reportPartBounds();

    static void visitWorldParts(const PartVisitor& visit);

private:
    PartSource m_source;
};
}
