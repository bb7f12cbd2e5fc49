#pragma once

#include <cstdint>
#include <string_view>

namespace ZEPH
{
// The engine's names of the render-state enumerations, in value order: the keys that material
// templates write. Each table's index is the enumeration's value.
struct RenderStateNames
{
    struct Table
    {
        const std::string_view* names;
        std::uint32_t count;

        std::string_view nameOf(std::uint32_t value) const { return value < count ? names[value] : std::string_view(); }
        // False, with value unchanged, for a name the table does not hold.
        bool valueOf(std::string_view name, std::uint32_t& value) const;
    };

    static const Table BlendFactor;
    static const Table BlendOperation;
    static const Table ColorMask;
    static const Table CullMode;
    static const Table ShadeModel;
    static const Table PolygonMode;
    static const Table StencilOperation;
    static const Table ComparisonFunc;
    static const Table AddressMode;
    static const Table FilterOption;
    // The shader attribute name of each vertex semantic.
    static const Table VertexSemantic;

    // CMASK_NONE .. CMASK_ALL stand for the masks 0, 1, 2, 4, 8 and 15.
    static std::uint8_t colorMaskValue(std::uint32_t nameIndex);
};
}
