#pragma once

#include "client/scene/FlatBox.h"
#include "client/scene/StaticBatchRender.h"
#include "client/scene/StaticMeshBatchRender.h"
#include "engine/math/Frustum.h"
#include "engine/scene/Octree.h"
#include "engine/memory/String.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

template <>
struct ZEPH::OctreeTypeName<QUADRON::StaticBatchRender>
{
    static constexpr const char* value = "class QUADRON::StaticBatchRender";
};

template <>
struct ZEPH::OctreeTypeName<QUADRON::StaticMeshBatchRender>
{
    static constexpr const char* value = "class QUADRON::StaticMeshBatchRender";
};

namespace QUADRON
{
// A set of static batches with its own octree: it owns its renders, culls them for a camera
// into the frame's draw list and for the shadow camera into the shadow list, and follows the
// quality level. Main thread only.
template <typename Render>
class StaticBatchSet
{
public:
    explicit StaticBatchSet(std::int32_t qualityLevel) : m_nQualityLevel(qualityLevel) {}
    virtual ~StaticBatchSet() = default;
    StaticBatchSet(const StaticBatchSet&) = delete;
    StaticBatchSet& operator=(const StaticBatchSet&) = delete;

    void onQualityChanged(std::int32_t level) { m_nQualityLevel = level; }
    std::int32_t getQualityLevel() const { return m_nQualityLevel; }

    Render* addRender(std::unique_ptr<Render> render)
    {
        Render* added = render.get();
        if (added != nullptr)
            m_renders[added] = Entry{std::move(render), 0};
        return added;
    }

    // Files an added render under its box (flat boxes widened); a render filed before moves.
    void addToOctree(Render* render, const ZEPH::Box& box)
    {
        const auto found = m_renders.find(render);
        if (found == m_renders.end())
            return;
        const ZEPH::Box widened = widenFlatBox(box);
        if (found->second.elementId != 0)
            m_octree.Move(found->second.elementId, widened);
        else
            found->second.elementId = m_octree.Create(render, widened);
    }

    // Out of the list and the octree, and deleted.
    void removeRender(Render* render)
    {
        const auto found = m_renders.find(render);
        if (found == m_renders.end())
            return;
        m_octree.Remove(found->second.elementId);
        std::erase(m_queued, render);
        std::erase(m_shadowCasters, render);
        m_renders.erase(found);
    }

    // Every render, in no set order: a pass over all of them (their materials made afresh).
    template <typename Visit>
    void forEachRender(Visit visit) const
    {
        for (const auto& [render, entry] : m_renders)
            visit(*render);
    }
    // Every render out of the octree and deleted.
    void clearRenders()
    {
        for (const auto& [render, entry] : m_renders)
            m_octree.Remove(entry.elementId);
        m_queued.clear();
        m_shadowCasters.clear();
        m_renders.clear();
    }

    void cullAndQueue(const ZEPH::Frustum& frustum) { cull(frustum, m_queued); }
    void prepareShadow(const ZEPH::Frustum& frustum) { cull(frustum, m_shadowCasters); }

    std::size_t getRenderCount() const { return m_renders.size(); }
    const std::vector<Render*>& getQueued() const { return m_queued; }
    const std::vector<Render*>& getShadowCasters() const { return m_shadowCasters; }

private:
    struct Entry
    {
        std::unique_ptr<Render> render;
        std::uint32_t elementId = 0;
    };

    void cull(const ZEPH::Frustum& frustum, std::vector<Render*>& out)
    {
        out.resize(std::max<std::size_t>(m_renders.size(), 1));
        out.resize(m_octree.CullFrustum(frustum, out.data(), out.size()));
    }

    std::int32_t m_nQualityLevel;
    std::map<Render*, Entry> m_renders;
    ZEPH::Octree<Render> m_octree;
    std::vector<Render*> m_queued;
    std::vector<Render*> m_shadowCasters;
};

// The merged batches of physical blocks. They draw with the block texture set and the shadow shader of the
// current shadow type.
class StaticBatchRenderSet : public StaticBatchSet<StaticBatchRender>
{
public:
    using StaticBatchSet::StaticBatchSet;

    void onShaderChanged(std::int32_t shadowType) { m_nShadowType = shadowType; }
    std::int32_t getShadowType() const { return m_nShadowType; }
    // The texture file names by layer.
    void setPartTextureSet(std::vector<ZEPH::String> names) { m_textureNames = std::move(names); }
    const std::vector<ZEPH::String>& getPartTextureSet() const { return m_textureNames; }

private:
    std::int32_t m_nShadowType = 0;
    std::vector<ZEPH::String> m_textureNames;
};

// The merged batches of mesh blocks; their shadows use "StaticMeshForPartMergeTransparentShadow".
class StaticMeshBatchRenderSet : public StaticBatchSet<StaticMeshBatchRender>
{
public:
    using StaticBatchSet::StaticBatchSet;
};
}
