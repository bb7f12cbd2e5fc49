#pragma once

#include "engine/model/Mesh.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ZEPH
{
// A mesh read with the skinned vertex layout (blend indices and weights, the bone palette of
// version 3 and later files). After parsing, every sub-mesh whose palette is larger than the
// skinning programs' array is split into sub-meshes of at most MaxPaletteSize entries.
//
// It is also the target of an actor's merge: skins and static meshes appended into one sub-mesh
// of MergedStride-byte vertices (layout below), their texture coordinates moved into an atlas.
//   offset  0  position       3 x f32
//   offset 12  normal         3 x f32
//   offset 24  atlas u, v, layer index  3 x f32
//   offset 36  blend indices  4 x u8 (three palette positions, then 0)
//   offset 40  blend weights  3 x f32
// Indices are 16-bit; the merged palette starts with the entry 255, which static meshes use.
class SkinnedMesh : public Mesh
{
public:
    static constexpr std::size_t MaxPaletteSize = 70;
    static constexpr std::uint32_t MergedStride = 52;
    static constexpr std::uint32_t StaticBoneEntry = 255;
    // 16-bit indices name no more vertices than this.
    static constexpr std::uint32_t MaxMergedVertices = 65536;
    // Offset u, offset v, scale u, scale v of one source sub-mesh's rectangle in the atlas.
    using UVRect = std::array<float, 4>;
    using UVRects = std::vector<UVRect>;

    explicit SkinnedMesh(const String& name, std::int32_t kind = Automatic);
    ~SkinnedMesh() override;

    // Both refuse, logged and with nothing appended, a source that would take the merged
    // sub-mesh past MaxMergedVertices or that lacks a rectangle for a sub-mesh.
    bool appendSkinnedMesh(const Mesh* source, std::int32_t layer, const UVRects& uvRects);
    bool appendStaticMesh(const Mesh* source, std::int32_t layer, const UVRects& uvRects);

    // For meshes filled in code: takes the sub-mesh over, with its diffuse texture name when one
    // is given; then the palette split the prepare runs.
    void adoptSubMesh(SubMesh* subMesh, const String& diffuseName = String());
    void splitSubMeshes();

protected:
    bool prepareImpl() override;

private:
    bool appendMesh(const Mesh* source, std::int32_t layer, const UVRects& uvRects, bool skinned);
    SubMesh* mergedSubMesh();
};
}
