/*
 * Gives the GUI library an off-screen surface backed by one of the engine's render-target slots.
 * The constructor takes a slot, registers a named texture with the renderer and sends the starting
 * size through declareRenderSize, which resizes the engine target and hands its colour texture to
 * the registered one. Drawing runs between activate and deactivate, which also switch the GUI
 * manager's main-target flag off and on. The slot id is the shared state: the engine target is
 * looked up through it at each use, and a negative id turns drawing into a no-op.
 */
#include "client/gui/GUITextureTarget.h"

#include "client/gui/GUIManager.h"
#include "client/gui/GUIRenderer.h"
#include "client/gui/GUITexture.h"

#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"

#include <atomic>
#include <string>

namespace GUI
{
namespace
{
// Numbers the targets' texture names for the whole process; it only grows.
std::atomic<std::uint32_t> g_textureNameCounter{0};

void setMainTargetActive(bool active)
{
    if (GUIManager* manager = GUIManager::Instance())
        manager->m_bMainTargetActive = active;
}

// Below 1 or not a number is 1; above the largest side is the largest side.
float targetSide(float side, std::uint32_t largest, bool& limited)
{
    // The negated test catches NaN as well, since a comparison with NaN is false; 0.25 and NaN
    // both give 1, without setting limited.
    if (!(side >= 1.0f))
        return 1.0f;
    if (side > float(largest))
    {
        limited = true;
        return float(largest);
    }
    return side;
}
}

GUITextureTarget::GUITextureTarget(GUIRenderer& owner) : GUIRenderTarget<CEGUI::TextureTarget>(owner)
{
    if (ZEPH::GUIRenderTargetManager* slots = ZEPH::GUIRenderTargetManager::Instance())
        d_slotId = slots->CreateRenderTarget(InitialSide, InitialSide, ZEPH::RTCF_Absolute, true);
    if (d_slotId >= 0 && getRenderTarget() == nullptr)
    {
        // A slot without its engine target draws nowhere: give it back and stay inert.
        ZEPH::GUIRenderTargetManager::Instance()->DestroyRenderTarget(d_slotId);
        d_slotId = -1;
    }
    // An inert target registers a texture too, so getTexture has an object to return.
    d_textureName = TextureNamePrefix + CEGUI::String(std::to_string(g_textureNameCounter++));
    d_texture = &static_cast<GUITexture&>(d_owner.createTexture(d_textureName));
    // Comes last because it writes to d_texture when an engine target exists.
    declareRenderSize(CEGUI::Sizef(InitialSide, InitialSide));
}

GUITextureTarget::~GUITextureTarget()
{
    if (d_slotId >= 0)
    {
        if (ZEPH::GUIRenderTargetManager* slots = ZEPH::GUIRenderTargetManager::Instance())
            slots->DestroyRenderTarget(d_slotId);
    }
    // Only while the renderer still holds our texture under its name: another may have replaced
    // or destroyed it.
    if (d_owner.isTextureDefined(d_textureName) && &d_owner.getTexture(d_textureName) == d_texture)
    {
        d_texture->setTexture(nullptr, d_area.getSize());
        d_owner.destroyTexture(d_textureName);
    }
}

ZEPH::RenderTarget* GUITextureTarget::getRenderTarget() const
{
    const ZEPH::RenderTargetManager* targets = ZEPH::RenderTargetManager::current();
    // The sign test comes before the cast, which would turn -1 into 4294967295.
    return d_slotId >= 0 && targets != nullptr ? targets->findRenderTarget(static_cast<std::uint32_t>(d_slotId))
                                               : nullptr;
}

bool GUITextureTarget::isBound() const
{
    const ZEPH::RenderTargetManager* targets = ZEPH::RenderTargetManager::current();
    return d_slotId >= 0 && targets != nullptr && targets->getCurrentTarget() == static_cast<std::uint32_t>(d_slotId);
}

void GUITextureTarget::draw(const CEGUI::RenderQueue& queue)
{
    if (!isInert())
        GUIRenderTarget<CEGUI::TextureTarget>::draw(queue);
}

void GUITextureTarget::draw(const CEGUI::GeometryBuffer& buffer)
{
    if (!isInert())
        GUIRenderTarget<CEGUI::TextureTarget>::draw(buffer);
}

void GUITextureTarget::activate()
{
    const ZEPH::RenderTarget* target = getRenderTarget();
    ZEPH::GUIRenderTargetManager* slots = ZEPH::GUIRenderTargetManager::Instance();
    if (target == nullptr || slots == nullptr)
        return;
    slots->BeginRenderTarget(d_slotId, static_cast<std::int32_t>(target->getWidth()),
                             static_cast<std::int32_t>(target->getHeight()));
    // Reached only once the slot has been begun; the early return leaves the flag as it was.
    setMainTargetActive(false);
}

void GUITextureTarget::deactivate()
{
    ZEPH::GUIRenderTargetManager* slots = ZEPH::GUIRenderTargetManager::Instance();
    if (isInert() || slots == nullptr)
        return;
    slots->EndRenderTarget();
    setMainTargetActive(true);
}

void GUITextureTarget::clear()
{
    if (getRenderTarget() == nullptr)
        return;
    // Noted before activate changes the answer: a target the caller had already bound must stay
    // bound after the clear.
    const bool bindHere = !isBound();
    if (bindHere)
        activate();
    if (ZEPH::RenderTarget* target = getRenderTarget())
        target->clear(true, ZEPH::Color(0.0f, 0.0f, 0.0f, 0.0f), true, 1.0f, false, 0);
    if (bindHere)
        deactivate();
}

CEGUI::Texture& GUITextureTarget::getTexture() const
{
    return *d_texture;
}

void GUITextureTarget::declareRenderSize(const CEGUI::Sizef& size)
{
    bool limited = false;
    const std::uint32_t largest = d_owner.getMaxTextureSize();
    // With a largest side of 4096, 5000 x 0.5 becomes 4096 x 1 and logs a single warning.
    const CEGUI::Sizef side(targetSide(size.d_width, largest, limited), targetSide(size.d_height, largest, limited));
    if (limited)
        ZEPH_LOG_WARNING("GUITextureTarget: render size %g x %g limited to the largest texture side %u",
                         double(size.d_width), double(size.d_height), largest);
    // Done before the engine target is looked up, so an inert target takes on the new area too.
    setArea(CEGUI::Rectf(d_area.getPosition(), side));
    ZEPH::RenderTarget* target = getRenderTarget();
    if (target == nullptr)
        return;
    // The casts drop fractions; as the sides are at least 1, neither can reach 0.
    target->doOnResize(static_cast<std::uint32_t>(side.d_width), static_cast<std::uint32_t>(side.d_height));
    // Fetched after the resize, so that the GUI texture refers to the colour texture of the new
    // size.
    d_texture->setTexture(target->getColourTexture(0), side);
}
}
