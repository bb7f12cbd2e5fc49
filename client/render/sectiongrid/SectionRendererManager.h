#pragma once

#include "client/render/section/SectionRenderer.h"
#include "engine/math/Frustum.h"
#include "engine/memory/AllocatedObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
class BlockConfigManagerClient;
class MapInstance;

// The cubic ring grid of section renderers around the camera's section. A section position
// owns the slot n x (n x (x mod n) + (z mod n)) + (y mod n); the window keeps the positions
// within n / 2 of the centre on each axis. The side is odd, so no two window positions share
// a slot and a slot's renderer is always the one of its window position.
// Owned by the phase that holds the grid: the main thread between frames, the tessellation
// thread inside its stages.
class SectionRendererManager : public SectionRendererLookup, public ZEPH::AllocatedObject<ZEPH::CategorisedAllocPolicy>
{
public:
    enum FrustumState : std::uint8_t
    {
        FrustumUntested = 0,
        FrustumInside = 1,
        FrustumOutside = 2,
    };

    struct RendererInfo
    {
        std::unique_ptr<SectionRenderer> renderer;
        // VisibleMark while the section is on the frame's visible list.
        std::int16_t visitMark = 0;
        std::uint8_t frustumState = FrustumUntested;
    };
    static constexpr std::int16_t VisibleMark = 100;

    // The side is made odd (n | 1).
    SectionRendererManager(std::int32_t gridSize, BlockConfigManagerClient& configs);
    ~SectionRendererManager() override;
    SectionRendererManager(const SectionRendererManager&) = delete;
    SectionRendererManager& operator=(const SectionRendererManager&) = delete;

    std::int32_t getGridSize() const { return m_nSize; }
    std::int32_t getHalfSize() const { return m_nSize / 2; }
    const std::array<std::int32_t, 3>& getCentre() const { return m_centre; }
    std::size_t slotIndex(std::int32_t x, std::int32_t y, std::int32_t z) const
    {
        return std::size_t(m_nSize) * columnIndex(x, z) + wrap(y);
    }
    // The column's place among the n x n columns, the slot index without its height.
    std::size_t columnIndex(std::int32_t x, std::int32_t z) const
    {
        return std::size_t(m_nSize) * wrap(x) + wrap(z);
    }
    // The coordinate's place along a side, value mod n rounded down: the walk asks it several
    // times a section, so it is a multiply by n's reciprocal (Lemire's remainder), exact for
    // every coordinate a map has; the few beyond 2^31 - n take a division.
    std::size_t wrap(std::int32_t value) const
    {
        const std::int64_t shifted = std::int64_t(value) + m_nWrapBias;
        if (shifted > std::int64_t(0xFFFFFFFF))
            return wrapByDivision(value);
        const std::uint64_t fraction = m_nReciprocal * std::uint64_t(shifted);
        return std::size_t((unsigned __int128)fraction * std::uint32_t(m_nSize) >> 64);
    }
    bool inWindow(std::int32_t x, std::int32_t y, std::int32_t z) const;
    RendererInfo& slot(std::size_t index) { return m_slots[index]; }
    RendererInfo& slotAt(std::int32_t x, std::int32_t y, std::int32_t z) { return m_slots[slotIndex(x, y, z)]; }
    std::vector<RendererInfo>& getSlots() { return m_slots; }

    // Null outside the window; otherwise the slot's renderer, made for the position when the
    // slot is empty.
    SectionRenderer* getRenderer(std::int32_t x, std::int32_t y, std::int32_t z);
    // Null outside the window or for an empty slot; never creates.
    SectionRenderer* findRenderer(std::int32_t x, std::int32_t y, std::int32_t z) const override;
    // Tests the section's box once a frame against the camera frustum and, while real-time
    // shadows are on, the shadow frustum; the renderer keeps which of them it is in. The
    // section's renderer must exist.
    bool isInFrustum(std::int32_t x, std::int32_t y, std::int32_t z);
    // getRenderer and isInFrustum for a position inside the window, by the slot index the
    // caller has worked out already.
    SectionRenderer* rendererInSlot(std::size_t index, std::int32_t x, std::int32_t y, std::int32_t z);
    bool isSlotInFrustum(std::size_t index, std::int32_t x, std::int32_t y, std::int32_t z);
    // Moves the window. Renderers left beyond n / 2 are deleted, and beyond n / 2 scaled by the
    // root's frustum-free percent when their box lies outside the camera frustum.
    void setCentre(const std::array<std::int32_t, 3>& centre, const ZEPH::Frustum& cameraFrustum);
    // Every renderer of a section in the map's height is rebuilt.
    void refreshAll();
    // Deletes every renderer and empties every slot; the new renderers belong to the map.
    void resetSlots(std::shared_ptr<MapInstance> map);

    void setFrusta(const ZEPH::Frustum& camera, const ZEPH::Frustum& shadow)
    {
        m_cameraFrustum = camera;
        m_shadowFrustum = shadow;
    }
    const ZEPH::Frustum& getCameraFrustum() const { return m_cameraFrustum; }
    const ZEPH::Frustum& getShadowFrustum() const { return m_shadowFrustum; }
    const std::shared_ptr<MapInstance>& getMap() const { return m_pMap; }

private:
    ZEPH::Frustum m_cameraFrustum;
    ZEPH::Frustum m_shadowFrustum;
    std::shared_ptr<MapInstance> m_pMap;
    BlockConfigManagerClient& m_configs;
    std::size_t wrapByDivision(std::int32_t value) const;

    std::int32_t m_nSize;
    // 2^64 / n rounded up, and the least multiple of n at or above 2^31: every coordinate plus
    // it is a non-negative number with the same remainder.
    std::uint64_t m_nReciprocal;
    std::int64_t m_nWrapBias;
    std::array<std::int32_t, 3> m_centre{0, 0, 0};
    std::vector<RendererInfo> m_slots;
};
}
