// Placement of the effect over its window, before each update and each draw: with the window's
// unclipped outer rectangle in pixels (w its width, h its height) the node sits at
// (left + (offset x + 0.5) w, bottom + offset y h, depth x UI view height x 0.5), so that a zero
// offset puts it at the middle of the bottom edge; it is turned by orientationOf and scaled by
// (w scale x, h scale y, w scale x).
#include "client/gui/GUIRenderEffect.h"

#include "client/gui/GUIManager.h"

#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/MakeEffectPtr.h"
#include "engine/log/Log.h"
#include "engine/math/Rect.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/StreamThread.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/RenderEffectManager.h>
#include <CEGUI/RenderingWindow.h>
#include <CEGUI/Window.h>

#include <cstdio>
#include <exception>

namespace GUI
{
namespace
{
constexpr float kRadiansPerDegree = 0.01745329f;

ZEPH::Quaternion turnAbout(const ZEPH::Vector3& axis, float degrees)
{
    return ZEPH::Quaternion::fromAxisAngle(axis, degrees * kRadiansPerDegree);
}

const ZEPH::Vector3 kAxisX(1.0f, 0.0f, 0.0f);
const ZEPH::Vector3 kAxisY(0.0f, 1.0f, 0.0f);
const ZEPH::Vector3 kAxisZ(0.0f, 0.0f, 1.0f);

bool streamThreadRuns()
{
    const ZEPH::StreamThread* stream = ZEPH::StreamThread::Instance();
    return stream != nullptr && stream->IsRunning();
}

// The effect's renderables in the scene queues from "EffectSpecial" through "Effect", each
// emptied after it is drawn. The render flag is on so that they are seen through the scene's GUI
// camera, which looks at the UI's pixels, not through the main camera of the world. Unlike an
// engine window's effect, the depth is left as the library drew it: the effect lies at its own
// depth among the UI's batches.
void drawEffectQueues(ZEPH::EffectSystem& effect)
{
    effect.updateRenderQueue();
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr)
        return;
    const std::vector<ZEPH::RenderQueue*>& queues = scene->getRenderQueues();
    const std::size_t first = scene->getRenderQueueIndex("EffectSpecial");
    const std::size_t last = scene->getRenderQueueIndex("Effect");
    for (std::size_t i = first; i <= last && i < queues.size(); ++i)
    {
        queues[i]->renderQueue(true);
        queues[i]->clearRenderables();
    }
}

CEGUI::RenderingWindow* renderingWindowOf(const CEGUI::Window& window)
{
    CEGUI::RenderingSurface* surface = window.getRenderingSurface();
    return surface != nullptr && surface->isRenderingWindow() ? static_cast<CEGUI::RenderingWindow*>(surface)
                                                              : nullptr;
}
}

GUIRenderEffect::GUIRenderEffect(CEGUI::Window* window) : d_window(window)
{
    if (d_window != nullptr)
        d_windowDestroyed = d_window->subscribeEvent(CEGUI::Window::EventDestructionStarted,
                                                     CEGUI::Event::Subscriber(&GUIRenderEffect::onWindowDestroyed, this));
}

GUIRenderEffect::~GUIRenderEffect() { stop(); }

bool GUIRenderEffect::onWindowDestroyed(const CEGUI::EventArgs&)
{
    stop();
    if (CEGUI::RenderingWindow* surface = d_window != nullptr ? renderingWindowOf(*d_window) : nullptr)
        if (surface->getRenderEffect() == this)
            surface->setRenderEffect(nullptr);
    d_window = nullptr;
    return false;
}

ZEPH::Quaternion GUIRenderEffect::orientationOf(const ZEPH::Vector3& rotation, float angle)
{
    const ZEPH::Quaternion turn = rotation == ZEPH::Vector3(0.0f, 0.0f, 0.0f)
                                      ? ZEPH::Quaternion::IDENTITY
                                      : turnAbout(kAxisY, rotation.y) * turnAbout(kAxisX, rotation.x) *
                                            turnAbout(kAxisZ, rotation.z);
    return turn * turnAbout(kAxisX, 180.0f) * turnAbout(kAxisZ, -angle);
}

void GUIRenderEffect::play(const ZEPH::String& effectFile)
{
    stop();
    ZEPH::EffectSystemManager* effects = ZEPH::EffectSystemManager::Instance();
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::SceneNode* root = scene != nullptr ? scene->getRootSceneNode() : nullptr;
    if (effects == nullptr || root == nullptr)
    {
        ZEPH_LOG_ERROR("GUIRenderEffect: no effect manager or scene to play %s in", effectFile.c_str());
        return;
    }
    // Engine windows name their effects in the same form from a counter of their own: a number
    // whose name one of them holds is passed over rather than failing the play.
    char name[512];
    for (;;)
    {
        std::snprintf(name, sizeof name, "GUIEffect_%d_%s", s_effectCount, effectFile.c_str());
        if (effects->getEffectSystem(name) == nullptr)
            break;
        ++s_effectCount;
    }
    ZEPH::EffectSystem* effect = effects->createEffectSystem(name, effectFile, true);
    if (effect == nullptr)
        return;
    ++s_effectCount;
    d_effectName = name;
    d_effectFile = effectFile;
    d_node = root->createChild();
    d_effect = ZEPH::MakeEffectPtr::make(effect, d_node);
    effect->setParentSceneNode(d_node);
    effect->setCurrentCamera(ZEPH::Camera::getActiveCameraSlot());
    effect->prepare(!streamThreadRuns());
    effect->start();
    place();
}

void GUIRenderEffect::stop()
{
    // The last reference (this, or a draw step still queued) stops, unprepares and destroys the
    // effect and its node.
    d_effect.reset();
    d_node = nullptr;
    d_effectName.clear();
    d_effectFile.clear();
}

float GUIRenderEffect::getEffectTimeLength() const { return d_effect != nullptr ? d_effect->getEffectTimeLength() : 0.0f; }

void GUIRenderEffect::setEffectOffset(const ZEPH::Vector3& offset)
{
    d_offsetX = offset.x;
    d_offsetY = offset.y;
    d_depth = offset.z;
}

void GUIRenderEffect::setEffectScale(const ZEPH::Vector2& scale)
{
    d_scaleX = scale.x;
    d_scaleY = scale.y;
}

void GUIRenderEffect::setRotation(const ZEPH::Vector3& rotation)
{
    if (d_effect != nullptr)
        d_rotation = rotation;
}

void GUIRenderEffect::place()
{
    if (d_node == nullptr || d_window == nullptr)
        return;
    const CEGUI::Rectf& area = d_window->getUnclippedOuterRect().get();
    const float width = area.getWidth();
    const float height = area.getHeight();
    const ZEPH::GUIRenderManager* render = ZEPH::GUIRenderManager::Instance();
    const float z = render != nullptr ? render->ScreenDepthToZ(d_depth) : 0.0f;
    d_node->setWorldPosition(
        ZEPH::Vector3(area.left() + (d_offsetX + 0.5f) * width, area.bottom() + d_offsetY * height, z));
    d_node->setWorldOrientation(orientationOf(d_rotation, d_angle));
    d_node->setLocalScaling(ZEPH::Vector3(width * d_scaleX, height * d_scaleY, width * d_scaleX));
    d_node->update(false);
}

bool GUIRenderEffect::update(const float elapsed, CEGUI::RenderingWindow&)
{
    if (d_effect != nullptr)
    {
        place();
        d_effect->update(static_cast<std::int32_t>(static_cast<std::uint32_t>(elapsed > 0.0f ? elapsed : 0.0f)));
    }
    return true;
}

void GUIRenderEffect::performPostRenderFunctions()
{
    ZEPH::GUIRenderManager* render = ZEPH::GUIRenderManager::Instance();
    if (d_effect == nullptr || render == nullptr)
        return;
    place();
    float width = 0.0f;
    float height = 0.0f;
    render->GetScreenSize(width, height);
    const GUIManager* manager = GUIManager::Instance();
    const ZEPH::Vector3 corner = manager != nullptr
                                     ? manager->m_uiMatrix.transformPoint(ZEPH::Vector3(width, height, 0.0f))
                                     : ZEPH::Vector3(width, height, 0.0f);
    // The step keeps the effect while it waits in the queue, also past this render effect.
    std::shared_ptr<ZEPH::EffectSystem> effect = d_effect;
    render->AddCustomRenderTask(ZEPH::Rect(0.0f, 0.0f, corner.x, corner.y), [effect]() { drawEffectQueues(*effect); });
}

GUIRenderEffect* GUIRenderEffect::ofWindow(const CEGUI::Window& window)
{
    CEGUI::RenderingWindow* surface = renderingWindowOf(window);
    return surface != nullptr ? dynamic_cast<GUIRenderEffect*>(surface->getRenderEffect()) : nullptr;
}

GUIRenderEffect* GUIRenderEffect::playOnWindow(CEGUI::Window& window, const ZEPH::String& effectFile)
{
    if (window.getRenderingSurface() == nullptr)
        window.setUsingAutoRenderingSurface(true);
    CEGUI::RenderingWindow* surface = renderingWindowOf(window);
    if (surface == nullptr)
        return nullptr;
    CEGUI::RenderEffectManager& manager = CEGUI::RenderEffectManager::getSingleton();
    if (!manager.isEffectAvailable(TypeName))
        manager.addEffect<GUIRenderEffect>(TypeName);
    CEGUI::RenderEffect* held = surface->getRenderEffect();
    GUIRenderEffect* effect = held != nullptr ? dynamic_cast<GUIRenderEffect*>(held)
                                              : static_cast<GUIRenderEffect*>(&manager.create(TypeName, &window));
    if (effect == nullptr)
    {
        ZEPH_LOG_ERROR("GUIRenderEffect: window %s already has another kind of render effect",
                       window.getNamePath().c_str());
        return nullptr;
    }
    effect->play(effectFile);
    surface->setRenderEffect(effect);
    return effect;
}

void GUIRenderEffect::removeFromWindow(CEGUI::Window& window)
{
    CEGUI::RenderingWindow* surface = renderingWindowOf(window);
    if (surface == nullptr)
        return;
    CEGUI::RenderEffect* effect = surface->getRenderEffect();
    surface->setRenderEffect(nullptr);
    if (effect == nullptr)
        return;
    try
    {
        CEGUI::RenderEffectManager::getSingleton().destroy(*effect);
    }
    catch (const CEGUI::Exception& error)
    {
        // Not the manager's: whoever made it keeps it.
        ZEPH_LOG_ERROR("GUIRenderEffect: %s", error.getMessage().c_str());
    }
}
}
