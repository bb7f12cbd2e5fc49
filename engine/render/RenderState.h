#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
// Common base of the four device states. The enumerations' values are their positions in the
// engine's name tables (RenderStateNames.h), which material templates use as keys.
class RenderState : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum ComparisonFunc : std::uint32_t
    {
        CF_NEVER,
        CF_LESS,
        CF_LESS_EQUAL,
        CF_EQUAL,
        CF_GREATER_EQUAL,
        CF_GREATER,
        CF_ALWAYS,
        CF_NOT_EQUAL,
    };

    virtual ~RenderState() = default;
};
}
