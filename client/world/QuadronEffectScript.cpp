/*
 * Carries out effect, guide line and interface-window requests by passing them from Quadron to the
 * managers that own the objects. World effects go to WorldEffectManager, window effects to
 * GUIRenderEffect, and following or tweened windows to their own renderers. The effect calls do
 * nothing when their manager or window is missing, and the value-returning ones answer with -1,
 * null or 0. Lua states and stack indices are passed through unread.
 */
#include "client/gui/GUIRenderEffect.h"
#include "client/guimotion/FollowUIRenderer.h"
#include "client/guimotion/UITweenRender.h"
#include "client/world/GuideLineTable.h"
#include "client/world/MainCamera.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "client/worldeffect/WorldEffectManager.h"
#include "engine/effect/EffectSystem.h"
#include "engine/scene/CameraMain.h"

namespace QUADRON
{
namespace
{
// The scale for effect calls whose own parameters do not include one.
const ZEPH::Vector3 UnitScale{1.0f, 1.0f, 1.0f};
}

void Quadron::playPluginEffectByPos(const ZEPH::String& name, const ZEPH::Vector3& position, float value, float number,
                                    std::int32_t integer, const ZEPH::Vector3& scale, const ZEPH::String& effectName)
{
    WorldEffectManager* effects = WorldEffectManager::Instance();
    if (effects == nullptr)
        return;
    const ZEPH::CameraMain* camera = findMainCamera();
    // An effect beyond the map's effect view distance is never created. With a distance of 64, one
    // 70 units from the camera is dropped and one at exactly 64 is played. Without a map, a camera
    // or a set distance there is no limit and the effect is always requested.
    if (curMap != nullptr && camera != nullptr && curMap->isViewDistanceSet(MapInstance::EffectView) &&
        (camera->getPosition() - position).length() > curMap->getViewDistance(MapInstance::EffectView))
        return;
    // The value is not among the arguments of addSimpleEffect1, so it is written to the effect
    // afterwards, and only if one was made.
    if (SimpleEffect* effect = effects->addSimpleEffect1(name, position, number, integer, scale, effectName, false))
        effect->mValue = value;
}

// Stretches an effect between two points. An effect with the same template, start and name is
// reused, so repeated calls with a moving end point update one effect instead of piling up new
// ones; a moved start point counts as a different effect.
void Quadron::addBetweenEffect(const ZEPH::String& templateName, const ZEPH::Vector3& start, const ZEPH::Vector3& end,
                               std::int32_t duration, const ZEPH::String& effectName)
{
    WorldEffectManager* effects = WorldEffectManager::Instance();
    if (effects == nullptr)
        return;
    SimpleEffect* effect = effects->getSimpleEffect(templateName, start, effectName);
    if (effect == nullptr)
        effect = effects->addSimpleEffect1(templateName, start, 0.0f, duration, UnitScale, effectName, false);
    if (effect == nullptr)
        return;
    // Set for reused effects too, so a later call replaces the duration given by an earlier one.
    effect->mDuration = duration;
    // The simple effect can exist without its engine effect; the end points are then skipped for
    // this call and have to be given again by another.
    if (effect->mEffect != nullptr)
        effect->mEffect->setBetweenPoints(start, end);
}

// The template, position and name must be those the effect was added with, since together they are
// all that identifies it here.
void Quadron::delEffect(const ZEPH::String& templateName, const ZEPH::Vector3& position, const ZEPH::String& effectName)
{
    if (WorldEffectManager* effects = WorldEffectManager::Instance())
        effects->delSimpleEffect(templateName, position, effectName);
}

void Quadron::trajectoryEffect(const ZEPH::String& templateName, const ZEPH::Vector3& position, float a, float b,
                               float c, std::int32_t duration, const ZEPH::String& effectName)
{
    if (WorldEffectManager* effects = WorldEffectManager::Instance())
        effects->addSimpleEffect(templateName, position, a, b, c, duration, UnitScale, effectName, false);
}

// Returns the table's result for the new line, or -1 when there is no table to hold it.
std::int32_t Quadron::addGuideLine(const ZEPH::Vector3& start, const ZEPH::Vector3& end)
{
    GuideLineTable* lines = GuideLineTable::Instance();
    return lines != nullptr ? lines->addGuideLine(start, end) : -1;
}

::GUI::GUIRenderEffect* Quadron::playUiEffect(const ZEPH::String& effectName, CEGUI::Window* window)
{
    return window != nullptr ? ::GUI::GUIRenderEffect::playOnWindow(*window, effectName) : nullptr;
}

void Quadron::delUiEffect(CEGUI::Window* window)
{
    if (window != nullptr)
        ::GUI::GUIRenderEffect::removeFromWindow(*window);
}

// A window without an effect, like a null window, has a length of 0.
float Quadron::getUiEffectTimeLength(CEGUI::Window* window)
{
    const ::GUI::GUIRenderEffect* effect = window != nullptr ? ::GUI::GUIRenderEffect::ofWindow(*window) : nullptr;
    return effect != nullptr ? effect->getEffectTimeLength() : 0.0f;
}

namespace
{
// The world's tick counter; 0 before the world exists.
std::int32_t worldTick()
{
    const Quadron* quadron = Quadron::Instance();
    return quadron != nullptr && quadron->world != nullptr ? quadron->world->getTickCount() : 0;
}
}

void Quadron::createFollowObjectWindow(std::int32_t objectId, ZEPH::GUIWindow* window, lua_State* L, int idx)
{
    FollowUIRenderer::Instance()->createFollowObjectWindow(objectId, window, L, idx);
}

void Quadron::createFollowPosWindow(const ZEPH::Vector3& position, ZEPH::GUIWindow* window, lua_State* L, int idx)
{
    FollowUIRenderer::Instance()->createFollowPosWindow(position, window, L, idx);
}

// The current world tick goes along with the offset and mode, giving the renderer a point in time
// to count from. It is 0 while there is no world.
void Quadron::setFollowWindowOffset(ZEPH::GUIWindow* window, const ZEPH::Vector3& offset, std::int32_t mode)
{
    FollowUIRenderer::Instance()->setFollowWindowOffset(window, offset, mode, worldTick());
}

void Quadron::removeFollowWindow(ZEPH::GUIWindow* window) { FollowUIRenderer::Instance()->removeFollowWindow(window); }

void Quadron::uiTweenTo(ZEPH::GUIWindow* window, lua_State* L, int idx, std::int32_t mode)
{
    UITweenRender::Instance()->uiTweenTo(window, L, idx, mode, worldTick());
}
}
