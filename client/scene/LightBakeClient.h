#pragma once

#include "engine/math/Box.h"

#include <cstdint>
#include <functional>

namespace QUADRON
{
// Reports the world boxes of the parts that bakes cover to the light-bake manager. The parts
// come from the installed source, which calls its argument with each part's 64-bit id (its
// template id, or its instance id when that is unset) and world box.
class LightBakeClient
{
public:
    using PartVisitor = std::function<void(std::uint64_t id, const ZEPH::Box& box)>;
    using PartSource = std::function<void(const PartVisitor& visit)>;

    void setPartSource(PartSource source) { m_source = std::move(source); }
    void reportPartBounds();

private:
    PartSource m_source;
};
}
