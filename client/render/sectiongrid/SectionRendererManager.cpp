/*
 * Keeps the renderers of a cube of sections in a flat array addressed by wrapped coordinates, so
 * moving the window drops renderers but never shifts the others. setCentre empties the slots whose
 * positions leave the window, and rendererInSlot later fills an empty slot for the position that
 * now maps to it. That pairing lets an occupied slot be returned without comparing positions.
 * Frustum answers are cached per slot and come from the frusta last given to setFrusta.
 */
#include "client/render/sectiongrid/SectionRendererManager.h"

#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/root/Root.h"

#include <algorithm>
#include <cstdlib>

namespace QUADRON
{
namespace
{
constexpr std::int32_t kSectionSide = 16;
constexpr std::int32_t kSectionsHigh = 16;

std::int32_t floorMod(std::int32_t value, std::int32_t n)
{
    // The remainder takes the sign of the dividend: -1 % 17 is -1, which becomes 16 here.
    const std::int32_t r = value % n;
    return r < 0 ? r + n : r;
}

ZEPH::Box sectionBox(std::int32_t x, std::int32_t y, std::int32_t z)
{
    const ZEPH::Vector3 low{float(x * kSectionSide), float(y * kSectionSide), float(z * kSectionSide)};
    const float side = float(kSectionSide);
    return ZEPH::Box(low, low + ZEPH::Vector3{side, side, side});
}

bool realtimeShadowOn()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->getRenderSettings().shadow().getEnableRealtimeShadow() > 0.0f;
}

float frustumFreePercent()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const float percent = root != nullptr ? root->getRenderSettings().switches().sectionRenderViewFrustumFreePercent : 1.0f;
    return std::clamp(percent, 0.0f, 1.0f);
}
}

// A grid size of 16 becomes 17, and zero or less becomes 1. For 17 the bias is 2147483656, the
// first multiple of 17 from 2^31 up. For 1 the reciprocal overflows to 0, which still wraps every
// coordinate to the single place 0.
SectionRendererManager::SectionRendererManager(std::int32_t gridSize, BlockConfigManagerClient& configs)
    : m_configs(configs), m_nSize(std::max(gridSize, 1) | 1),
      m_nReciprocal(~std::uint64_t(0) / std::uint64_t(m_nSize) + 1),
      m_nWrapBias((std::int64_t(1) << 31) + m_nSize - 1 - ((std::int64_t(1) << 31) + m_nSize - 1) % m_nSize),
      m_slots(std::size_t(m_nSize) * std::size_t(m_nSize) * std::size_t(m_nSize))
{
}

SectionRendererManager::~SectionRendererManager() = default;

std::size_t SectionRendererManager::wrapByDivision(std::int32_t value) const
{
    return std::size_t(floorMod(value, m_nSize));
}

bool SectionRendererManager::inWindow(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    // A side of 17 gives 8, so offsets -8 to 8 pass. The subtraction is done in 64 bits because
    // two distant 32-bit coordinates could overflow.
    const std::int64_t h = m_nSize / 2;
    return std::llabs(std::int64_t(x) - m_centre[0]) <= h && std::llabs(std::int64_t(y) - m_centre[1]) <= h &&
           std::llabs(std::int64_t(z) - m_centre[2]) <= h;
}

SectionRenderer* SectionRendererManager::getRenderer(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (!inWindow(x, y, z))
        return nullptr;
    return rendererInSlot(slotIndex(x, y, z), x, y, z);
}

SectionRenderer* SectionRendererManager::rendererInSlot(std::size_t index, std::int32_t x, std::int32_t y,
                                                        std::int32_t z)
{
    RendererInfo& info = m_slots[index];
    // The position matters only when the slot is empty; an occupied slot returns its renderer
    // unchecked, so the caller must pass a position inside the window.
    if (!info.renderer)
        info.renderer = std::make_unique<SectionRenderer>(m_pMap, m_configs, x, y, z);
    return info.renderer.get();
}

SectionRenderer* SectionRendererManager::findRenderer(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    if (!inWindow(x, y, z))
        return nullptr;
    return m_slots[slotIndex(x, y, z)].renderer.get();
}

bool SectionRendererManager::isInFrustum(std::int32_t x, std::int32_t y, std::int32_t z)
{
    return isSlotInFrustum(slotIndex(x, y, z), x, y, z);
}

bool SectionRendererManager::isSlotInFrustum(std::size_t index, std::int32_t x, std::int32_t y, std::int32_t z)
{
    RendererInfo& info = m_slots[index];
    // The cached answer holds until the slot's state is set back to FrustumUntested.
    if (info.frustumState != FrustumUntested)
        return info.frustumState == FrustumInside;
    SectionRenderer& renderer = *info.renderer;
    const ZEPH::Box box = sectionBox(x, y, z);
    std::uint8_t flags = 0;
    if (m_cameraFrustum.intersectsBox(box))
        flags |= SectionRenderer::InCameraFrustum;
    // A section outside the camera frustum still counts as inside when the shadow frustum reaches
    // it.
    if (realtimeShadowOn() && m_shadowFrustum.intersectsBox(box))
        flags |= SectionRenderer::InShadowFrustum;
    renderer.setFrustumFlags(flags);
    info.frustumState = flags != 0 ? FrustumInside : FrustumOutside;
    return flags != 0;
}

void SectionRendererManager::setCentre(const std::array<std::int32_t, 3>& centre, const ZEPH::Frustum& cameraFrustum)
{
    if (centre == m_centre)
        return;
    const std::int32_t h = m_nSize / 2;
    const float percent = frustumFreePercent();
    // With a half size of 8 and a percent of 0.5, renderers outside the camera frustum survive
    // only within 4 sections of the new centre.
    const std::int32_t outsideKeep = std::int32_t(float(h) * percent);
    for (std::int32_t x = m_centre[0] - h; x <= m_centre[0] + h; ++x)
        for (std::int32_t z = m_centre[2] - h; z <= m_centre[2] + h; ++z)
            for (std::int32_t y = m_centre[1] - h; y <= m_centre[1] + h; ++y)
            {
                // The loops walk the old window, so m_centre must not change until they end.
                // Moving x from 0 to 1 with side 17 drops the renderer at -8, now 9 away, and
                // frees slot place 9 for x = 9.
                RendererInfo& info = slotAt(x, y, z);
                std::int32_t keep = h;
                if (percent < 1.0f && info.renderer &&
                    !cameraFrustum.intersectsBox(sectionBox(info.renderer->getSectionX(), info.renderer->getSectionY(),
                                                            info.renderer->getSectionZ())))
                    keep = outsideKeep;
                if (std::llabs(std::int64_t(x) - centre[0]) > keep || std::llabs(std::int64_t(z) - centre[2]) > keep ||
                    std::llabs(std::int64_t(y) - centre[1]) > keep)
                {
                    info.renderer.reset();
                    info.visitMark = 0;
                }
            }
    m_centre = centre;
}

void SectionRendererManager::refreshAll()
{
    for (RendererInfo& info : m_slots)
        if (info.renderer && info.renderer->getSectionY() >= 0 && info.renderer->getSectionY() < kSectionsHigh)
            info.renderer->markDirty();
    ZEPH_LOG_INFO("has refreshAll blocks!!!");
}

void SectionRendererManager::resetSlots(std::shared_ptr<MapInstance> map)
{
    // Clearing first destroys the renderers; a resize to the same size alone would keep them. The
    // old map is released only afterwards.
    m_slots.clear();
    m_slots.resize(std::size_t(m_nSize) * std::size_t(m_nSize) * std::size_t(m_nSize));
    m_pMap = std::move(map);
}
}
