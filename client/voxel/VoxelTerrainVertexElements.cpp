#include "client/voxel/VoxelTerrainVertexElements.h"

#include "engine/image/PixelFormat.h"

namespace QUADRON
{
namespace
{
// The renderer's vertex semantics.
constexpr std::uint16_t VS_POSITION = 0;
constexpr std::uint16_t VS_NORMAL = 1;
constexpr std::uint16_t VS_BINORMAL = 12;
constexpr std::uint16_t VS_ETC = 13;
}

const ZEPH::RenderInput::VertexElements& terrainVertexElements()
{
    static const ZEPH::RenderInput::VertexElements s_elements = {
        {VS_POSITION, ZEPH::PF_RGBA16_UINT},
        {VS_NORMAL, ZEPH::PF_RGBA8_UINT},
        {VS_ETC, ZEPH::PF_RGBA8_UINT},
        {VS_BINORMAL, ZEPH::PF_RGBA8_UINT},
    };
    return s_elements;
}
}
