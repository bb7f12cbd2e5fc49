#pragma once

#include "client/objectrender/ObjectModel.h"
#include "engine/math/Color.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ZEPH
{
class Texture;
class TessRenderable;
}

namespace QUADRON
{
class BlockConfigClient;

// A block shown as an item: tessellated once into its own vertex list centred on the block, then
// copied with a colour and a world matrix into the object render manager's instanced batches,
// many items of one kind sharing a draw. Every holder shares the model. Main thread.
//
// Vertex, 40 bytes (the batch's item vertex):
//   0  float x 3  position: x and z from -0.5 to 0.5, y from 0 to 1
//   12 float x 3  the quad's normal
//   24 uint32     colour, 0 here: the batch writes it into its copy
//   28 float x 2  u, v
//   36 float      the item's index in its batch, likewise
class ItemBlockModel final : public ObjectModel
{
public:
    // The block tessellator and the stud renderer live above this module; the client start-up
    // installs them. Without a tessellator no block has quads; without the stud hook no studs
    // are drawn.
    struct BlockHooks
    {
        // Appends the quads of the whole block, unlit, at the origin (32-byte block vertices in
        // 1/2048 block) to the renderable.
        std::function<void(const BlockConfigClient& config, ZEPH::TessRenderable& into)> tessellate;
        // The studs of the block, the matrix taking block units to clip space; pass 1 is the
        // first-person view.
        std::function<void(std::int32_t blockId, const ZEPH::Matrix4& matrix, std::int32_t pass)> addStudMesh;
    };
    static BlockHooks& blockHooks();

    static constexpr std::uint32_t VertexStride = 40;
    static constexpr std::uint32_t QuadBytes = 4 * VertexStride;
    static constexpr float SourceUnits = 2048.0f;
    static constexpr const char* DefaultTextureName = "DefaultBlocks";
    static constexpr const char* DefaultFaceTexture = "debug.png";

    explicit ItemBlockModel(const BlockConfigClient& config);
    ~ItemBlockModel();
    ItemBlockModel(const ItemBlockModel&) = delete;
    ItemBlockModel& operator=(const ItemBlockModel&) = delete;

    // True when the block gave at least one quad; a block without its texture is built as a plain
    // cube of "debug.png" faces with the "DefaultBlocks" texture.
    bool buildMesh(const BlockConfigClient& config);

    // False only without vertices. flagA: first person.
    bool render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA, bool flagB,
                bool flagC) override;
    bool addToRenderQueue(std::uint32_t /*argb*/, bool /*flagC*/, bool /*flagA*/, bool /*reuse*/) override
    {
        return true;
    }
    std::int32_t getRenderType() const override { return 0; }

    ZEPH::Texture* getTexture() const { return m_pTexture; }
    const std::uint8_t* getVertices() const { return m_vertices.get(); }
    std::int32_t getQuadCount() const { return m_nQuadCount; }
    std::int32_t getBlockId() const { return m_nBlockId; }
    const ZEPH::Color& getColor() const { return m_color; }

private:
    // A counted reference: the block's atlas may be replaced while items still show it.
    ZEPH::Texture* m_pTexture = nullptr;
    // Read only after the build: the batch stamps colour and index into its own copy.
    std::unique_ptr<std::uint8_t[]> m_vertices;
    std::int32_t m_nQuadCount = 0;
    std::int32_t m_nBlockId = 0;
    bool m_bHasStud = false;
    ZEPH::Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    // The last draw's colour argument and its product with m_color, packed.
    std::uint32_t m_nLastArgb = 0;
    std::uint32_t m_nLastColour = 0;
    bool m_bLastColourValid = false;
};
}
