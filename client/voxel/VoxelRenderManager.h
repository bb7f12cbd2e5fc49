#pragma once

#include "engine/math/Vector4.h"
#include "engine/memory/Ref.h"
#include "engine/rendercore/RenderQueue.h"
#include "logic/voxel/terrain/VoxelBlockRenderable.h"
#include "logic/voxel/terrain/VoxelDrawOrder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class Material;
class ShaderProgram;
class Texture;
}

namespace QUADRON
{
class VoxelMeshBlock;
class VoxelTerrain;

// Before the "Terrain" queue draws: the terrain program's uniforms.
class VoxelRenderBeginListener : public ZEPH::ManualRenderListener
{
public:
    void onRender(bool flag) override;
};

// After it: only makes sure the manager exists.
class VoxelRenderEndListener : public ZEPH::ManualRenderListener
{
public:
    void onRender(bool flag) override;
};

// The one object that draws the smooth terrain: the terrain texture, each mesh block's GPU
// renderable with a "VoxelBlockMaterial", and each frame the visible blocks front to back in
// the "Terrain" queue. Main thread only, inside the renderer's frame lock.
class VoxelRenderManager
{
public:
    static constexpr std::int32_t MaterialCount = 24;

    // Constructed on first use; outside the client's world it stays empty.
    static VoxelRenderManager* instance();
    // Shut-down: detaches the listeners, gives the texture back; the next instance is new.
    static void destroyInstance();
    // Null while none was made.
    static VoxelRenderManager* existing();

    VoxelRenderManager(const VoxelRenderManager&) = delete;
    VoxelRenderManager& operator=(const VoxelRenderManager&) = delete;

    void setTerrain(VoxelTerrain* terrain) { m_terrain = terrain; }
    // Only when it is the current one.
    void forgetTerrain(VoxelTerrain* terrain);
    VoxelTerrain* getTerrain() const { return m_terrain; }

    // Fills the "Terrain" queue with the slot-0 renderables of the visible blocks, nearest first.
    void render();
    // A new level rebuilds every block's materials; the same level does nothing.
    void onQualityChanged(std::int32_t level);
    std::int32_t getQualityLevel() const { return m_qualityLevel; }

    // "VoxelTerrain" (level 0) or "VoxelTerrainWithShadow" (levels 1 and up), with "ES3" from
    // GLES 3 on; levels above 2 take level 2's program, so their materials can draw.
    static const char* programName(std::int32_t qualityLevel, std::int32_t glesVersion);
    ZEPH::ShaderProgram* getShaderProgram() const;
    ZEPH::Ref<ZEPH::Material> createBlockMaterial() const;
    // Slot 0..3 of the block from its vertex records; another slot does nothing.
    void createBlockRenderable(VoxelRenderableSlots& slots, const VoxelMeshBlock& block,
                               const std::vector<TerrainVertexDataInfo>& vertices, std::int32_t slot) const;
    // New materials for every renderable, each keeping its "uPositionTranslate".
    void refreshBlockMaterials(VoxelRenderableSlots& slots) const;

    // The begin listener's work.
    void setUniforms();

    ZEPH::Texture* getTerrainTexture() const { return m_terrainTexture; }
    const std::array<ZEPH::Vector4, MaterialCount>& getMaterialLayers() const { return m_materialLayers; }
    // What the last render queued, in order.
    const std::vector<VoxelMeshBlock*>& getVisibleBlocks() const { return m_visibleBlocks; }

    // Scripts' switches: they change nothing in the drawing.
    void setUsedWire(bool) {}
    void setCastShadow(bool) {}

private:
    VoxelRenderManager();
    ~VoxelRenderManager();
    void refreshAllBlocks();

    std::int32_t m_qualityLevel = -1;
    VoxelTerrain* m_terrain = nullptr;
    std::unique_ptr<VoxelRenderBeginListener> m_beginListener;
    std::unique_ptr<VoxelRenderEndListener> m_endListener;
    ZEPH::Texture* m_terrainTexture = nullptr;
    std::vector<VoxelMeshBlock*> m_visibleBlocks;
    std::array<ZEPH::Vector4, MaterialCount> m_materialLayers{};
    VoxelDrawOrder m_order;
    std::int32_t m_nGlesVersion = 2;
};
}
