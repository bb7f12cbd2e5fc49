#pragma once

#include <cstdint>

namespace ZEPH
{
// Every pixel layout the engine stores, decodes, converts or uploads. The value is the row of
// the description table (PixelFormatDescription.cpp) and is stored in 16 bits.
enum PixelFormat : std::uint16_t
{
    PF_UNKNOWN = 0,
    PF_R8_UNORM,
    PF_R8_SNORM,
    PF_R8_UINT,
    PF_R8_SINT,
    PF_A8_UNORM,
    PF_RG8_UNORM,
    PF_RG8_SNORM,
    PF_RG8_UINT,
    PF_RG8_SINT,
    PF_RGB8_UNORM,
    PF_RGB8_SNORM,
    PF_RGB8_UINT,
    PF_RGB8_SINT,
    PF_BGR8_UNORM,
    PF_RGBA8_UNORM,
    PF_RGBA8_SNORM,
    PF_RGBA8_UINT,
    PF_RGBA8_SINT,
    PF_BGRA8_UNORM,
    PF_R16_UNORM,
    PF_R16_SNORM,
    PF_R16_UINT,
    PF_R16_SINT,
    PF_R16_FLOAT,
    PF_RG16_UNORM,
    PF_RG16_SNORM,
    PF_RG16_UINT,
    PF_RG16_SINT,
    PF_RG16_FLOAT,
    PF_RGB16_UNORM,
    PF_RGB16_SNORM,
    PF_RGB16_UINT,
    PF_RGB16_SINT,
    PF_RGB16_FLOAT,
    PF_RGBA16_UNORM,
    PF_RGBA16_SNORM,
    PF_RGBA16_UINT,
    PF_RGBA16_SINT,
    PF_RGBA16_FLOAT,
    PF_R32_UNORM,
    PF_R32_SNORM,
    PF_R32_UINT,
    PF_R32_SINT,
    PF_R32_FLOAT,
    PF_RG32_UNORM,
    PF_RG32_SNORM,
    PF_RG32_UINT,
    PF_RG32_SINT,
    PF_RG32_FLOAT,
    PF_RGB32_UNORM,
    PF_RGB32_SNORM,
    PF_RGB32_UINT,
    PF_RGB32_SINT,
    PF_RGB32_FLOAT,
    PF_RGBA32_UNORM,
    PF_RGBA32_SNORM,
    PF_RGBA32_UINT,
    PF_RGBA32_SINT,
    PF_RGBA32_FLOAT,
    PF_RGBA4_UNORM,
    PF_RGBA5_5_5_1_UNORM,
    PF_D16_UNORM,
    PF_D24_UNORM,
    PF_D24_UNORM_S8_UINT,
    PF_D32_FLOAT,
    PF_D16_UNORM_OES,
    PF_BC1_UNORM,
    PF_BC1_UNORM_SRGB,
    PF_BC2_UNORM,
    PF_BC2_UNORM_SRGB,
    PF_BC3_UNORM,
    PF_BC3_UNORM_SRGB,
    PF_BC4_UNORM,
    PF_BC4_UNORM_SRGB,
    PF_BC5_UNORM,
    PF_BC5_UNORM_SRGB,
    PF_COUNT
};

enum PixelFormatFlags : std::uint32_t
{
    PFF_NORMALIZED = 0x01,
    PFF_HASALPHA = 0x02,
    PFF_COMPRESSED = 0x04,
    PFF_FLOAT = 0x08,
    PFF_DEPTH = 0x10,
    // The pixel is one integer of 1 to 4 bytes, read through the masks and shifts.
    PFF_PACKED = 0x20,
    // The single component is replicated into red, green and blue when unpacked.
    PFF_LUMINANCE = 0x40,
    PFF_STENCIL = 0x80,
};

enum PixelComponent : std::uint32_t
{
    PC_NONE = 0,
    PC_RED = 1,
    PC_GREEN = 2,
    PC_BLUE = 3,
    PC_ALPHA = 4,
    PC_DEPTH = 5,
    PC_STENCIL = 6,
    PC_BLOCK = 7,
};

enum PixelValueType : std::uint32_t
{
    PVT_NONE = 0,
    PVT_UNORM = 1,
    PVT_SNORM = 2,
    PVT_SINT = 3,
    PVT_UINT = 4,
    PVT_FLOAT = 5,
    PVT_UNORM_SRGB = 7,
};

// One row of the description table. Slots are in the order R, G, B, A (depth then stencil
// for the depth formats, one block slot for the compressed ones).
struct PixelFormatDescription
{
    const char* name;
    std::uint32_t flags;
    std::uint32_t componentCount;
    PixelComponent components[4];
    PixelValueType valueTypes[4];
    std::uint8_t bits[4];
    std::uint32_t masks[4];
    std::uint8_t shifts[4];

    // The table row of a format; values outside the enumeration are not valid input.
    static const PixelFormatDescription& get(PixelFormat format);
};
}
