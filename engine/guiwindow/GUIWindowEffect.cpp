// The particle effect a window shows over itself: made from its effect file, placed over its
// rectangle every frame and drawn after the window's subtree.
#include "engine/guiwindow/GUIWindow.h"

#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindowEffectEvent.h"
#include "engine/guiwindow/MakeEffectPtr.h"
#include "engine/log/Log.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/StreamThread.h"

#include <cstdio>

namespace ZEPH
{
namespace
{
// Pi divided by 180, so m_effectRotate counts in degrees: 90 becomes about 1.5708 radians.
constexpr float kEffectRotateToRadians = 0.01745329f;
constexpr float kHalfTurn = 3.14159265f;
// SetEffectName ignores anything shorter: a name of 7 units changes nothing, one of 8 is played.
constexpr std::size_t kShortestEffectName = 8;

// Counted up by each PrepareEffect, failed ones included, so windows that share a name still get
// distinct effect names.
std::int32_t s_effectCount = 0;

// An effect reads its camera through the slot whenever it needs one; each preparation points
// it at the scene manager's GUI camera of the moment.
Camera** guiEffectCamera()
{
    // Static because the effect keeps the slot's address after the call. There is one slot for all
    // window effects, so a later preparation also moves the camera of the effects prepared before
    // it.
    static Camera* s_pCamera = nullptr;
    const SceneManager* scene = SceneManager::Instance();
    s_pCamera = scene != nullptr ? scene->getGuiCamera() : nullptr;
    return &s_pCamera;
}

bool streamThreadRuns()
{
    const StreamThread* stream = StreamThread::Instance();
    return stream != nullptr && stream->IsRunning();
}

// The effect's renderables in the scene queues from "EffectSpecial" to "Effect", drawn over the
// GUI drawn so far: depth cleared, each queue emptied after it is drawn.
void drawWindowEffect(EffectSystem& effect)
{
    // Has to run before the loop below, which draws and empties the queues this call fills.
    effect.updateRenderQueue();
    if (RenderTargetManager* targets = RenderTargetManager::current())
        if (RenderTarget* target = targets->findRenderTarget(targets->getCurrentTarget()))
        {
            target->clearDepth();
            target->clearDepth();
        }
    SceneManager* scene = SceneManager::Instance();
    if (scene == nullptr)
        return;
    const std::vector<RenderQueue*>& queues = scene->getRenderQueues();
    const std::size_t first = scene->getRenderQueueIndex("EffectSpecial");
    const std::size_t last = scene->getRenderQueueIndex("Effect");
    // Both ends are drawn: indices 3 and 5 draw queues 3, 4 and 5. The size test keeps an index
    // past the list from being read.
    for (std::size_t i = first; i <= last && i < queues.size(); ++i)
    {
        queues[i]->renderQueue(false);
        // Left in place, these renderables would be drawn again with the next window effect that
        // goes through the same queues.
        queues[i]->clearRenderables();
    }
}
}

// Runs when the last owner lets go, which is either the window's m_effect or a render task still
// holding its copy.
void MakeEffectPtr::EffectDeleter::operator()(EffectSystem* effect) const
{
    // The manager deletes what is left when it goes; a destroyed effect is no longer its.
    EffectSystemManager* effects = EffectSystemManager::Instance();
    // The effect is only compared here, not read: if the manager has already deleted it, the
    // lookup by name finds nothing, or another effect, and the block is skipped.
    if (effects != nullptr && effects->getEffectSystem(name) == effect)
    {
        effect->stop(false);
        effect->unprepare();
        effect->setParentSceneNode(nullptr);
        effects->destroyEffectSystem(effect);
    }
    // An expired handle means the scene has already deleted the node, so the raw pointer must not
    // be followed.
    if (node != nullptr && !nodeLifetime.expired())
    {
        if (SceneNode* parent = node->getParent())
            parent->destroyChild(node);
    }
}

std::shared_ptr<EffectSystem> MakeEffectPtr::make(EffectSystem* effect, SceneNode* node)
{
    // An empty pointer has no deleter to run, so a node passed along with a null effect would stay
    // in the scene; PrepareEffect creates the node only once it has an effect.
    if (effect == nullptr)
        return nullptr;
    EffectDeleter deleter{effect->getName(), node, node != nullptr ? node->getLifetimeHandle() : std::weak_ptr<const SceneNode>()};
    return std::shared_ptr<EffectSystem>(effect, std::move(deleter));
}

// Makes the effect, hangs it on a new child of the scene root, starts it and returns its length.
// Without an effect it returns 0 and leaves a GUIWindowEffectEvent to call PlayEffect again if the
// file is still downloading.
float GUIWindow::PrepareEffect()
{
    char name[512];
    // The fifth effect, for a window "Icon", is "GUIEffect_5_Icon". The number stands before the
    // window's name, so cutting a long name at 511 characters cannot make two effects alike.
    std::snprintf(name, sizeof name, "GUIEffect_%d_%s", ++s_effectCount, m_name.c_str());
    EffectSystemManager* effects = EffectSystemManager::Instance();
    EffectSystem* effect = nullptr;
    if (effects != nullptr)
    {
        effect = effects->getEffectSystem(name);
        if (effect == nullptr)
            effect = effects->createEffectSystem(name, m_effectFileName.c_str(), true);
    }
    SceneManager* scene = SceneManager::Instance();
    SceneNode* root = scene != nullptr ? scene->getRootSceneNode() : nullptr;
    if (effect != nullptr && root == nullptr)
    {
        ZEPH_LOG_ERROR("GUIWindow %s: no scene to show the effect %s in", m_name.c_str(), name);
        // No shared pointer owns the effect yet, so it is destroyed by hand.
        effects->destroyEffectSystem(effect);
        effect = nullptr;
    }
    SceneNode* node = effect != nullptr ? root->createChild() : nullptr;
    m_effect = MakeEffectPtr::make(effect, node);
    m_effectParentNode = nullptr;
    m_effectNode = nullptr;
    if (effect == nullptr)
    {
        if (m_pendingEffectEvent != nullptr)
        {
            // The stream thread may still hold the earlier event, so it is detached and not
            // deleted; its answer then returns without touching the window.
            m_pendingEffectEvent->Detach();
            m_pendingEffectEvent = nullptr;
        }
        GUIWindowEffectEvent::Queue(this, m_effectFileName);
        return 0.0f;
    }
    m_effectParentNode = root;
    m_effectNode = node;
    effect->setParentSceneNode(node);
    effect->setCurrentCamera(guiEffectCamera());
    effect->prepare(!streamThreadRuns());
    effect->start();
    node->setLocalScaling(Vector3(1.0f, 1.0f, 1.0f));
    node->update(false);
    UpdateEffectNode();
    return effect->getEffectTimeLength();
}

// The old effect goes first even when the file name is empty, so playing an empty name just stops
// the effect.
float GUIWindow::PlayEffect()
{
    UnprepareEffect();
    return m_effectFileName.empty() ? 0.0f : PrepareEffect();
}

float GUIWindow::PlayEffect1(const GUIString& fileName)
{
    ReplaceHeldText(m_effectFileName, fileName);
    return PlayEffect();
}

float GUIWindow::SetEffectName(const GUIString& fileName)
{
    return fileName.size() >= kShortestEffectName ? PlayEffect1(fileName) : 0.0f;
}

// Drops the window's share only; a queued render task can keep the effect and its node alive a
// little longer. The node pointers are cleared because the deleter may just have destroyed the
// node.
void GUIWindow::UnprepareEffect()
{
    m_effect.reset();
    m_effectParentNode = nullptr;
    m_effectNode = nullptr;
}

void GUIWindow::UpdateEffectNode()
{
    if (m_effectNode == nullptr)
        return;
    const Rect& area = GetUnclippedOuterRect();
    const float width = area.getWidth();
    const float height = area.getHeight();
    const GUIRenderManager* render = GUIRenderManager::Instance();
    const float depth = render != nullptr ? render->ScreenDepthToZ(m_effectOffset.z) : 0.0f;
    // Offsets are fractions of the window's size, from the middle of its bottom edge. With left
    // 100, width 200, bottom 300 and height 80, an offset of (0, -0.5) gives x = 100 + 0.5 * 200 =
    // 200 and y = 300 - 40 = 260, the centre.
    m_effectNode->setLocalPosition(
        Vector3(area.left + (m_effectOffset.x + 0.5f) * width, area.bottom + m_effectOffset.y * height, depth));
    // The half turn about x flips the effect's y axis, as window coordinates grow downwards; the
    // negated angle is the turn within the window's plane.
    m_effectNode->setLocalOrientation(Quaternion::fromAxisAngle(Vector3(1.0f, 0.0f, 0.0f), kHalfTurn) *
                                      Quaternion::fromAxisAngle(Vector3(0.0f, 0.0f, 1.0f),
                                                                -m_effectRotate * kEffectRotateToRadians));
    m_effectNode->setLocalScaling(Vector3(width * m_effectScale.x, height * m_effectScale.y, 1.0f));
    m_effectNode->update(false);
}

// Call only while m_effect is set: the task dereferences it without a test when it runs.
void GUIWindow::QueueEffect()
{
    UpdateEffectNode();
    GUIRenderManager* render = GUIRenderManager::Instance();
    if (render == nullptr)
        return;
    // The task keeps the effect while it waits in the queue, also past the window.
    std::shared_ptr<EffectSystem> effect = m_effect;
    render->AddCustomRenderTask(GetUnclippedOuterRect(), [effect]() { drawWindowEffect(*effect); });
}
}
