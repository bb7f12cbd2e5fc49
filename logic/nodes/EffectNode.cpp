/*
 * Keeps a particle effect in step with a node of the instance tree. Loading, directly or after a
 * download, creates the effect and attaches it to the node's scene node, while scene entry, scene
 * exit and the playback methods start or halt it and put the node in or out of the render list.
 * RenderTick then walks that list once a frame. The playing flag outlives the effect itself, so a
 * node can be told to play first and receive its effect later.
 */
#include "logic/nodes/EffectNode.h"

#include "engine/log/Log.h"
#include "logic/nodes/EffectNodeEffects.h"

#include <cmath>
#include <string>

namespace QUADRON
{
namespace
{
ZEPH::String effectNameOf(std::int64_t runtimeId)
{
    return ZEPH::String(("EffectNode-" + std::to_string(runtimeId)).c_str());
}
}

// A node with runtime id 42 names its effect "EffectNode-42". The name stays the same for every
// effect the node creates, so a held effect is destroyed before its successor is made.
EffectNode::EffectNode() : m_strEffectName(effectNameOf(getRuntimeID())) {}

// Leaving the list first keeps RenderTick from meeting a dead node. The effect was given the
// address of m_sceneNode, so it is destroyed here in the body, before the members go.
EffectNode::~EffectNode()
{
    removeFromRenderList();
    if (m_pEffect != nullptr)
        EffectNodeEffects::get().destroy(m_pEffect);
}

QUADRON_DEFINE_INSTANCE_TYPE(EffectNode, MovableNode, "EffectNode")

void EffectNode::notification(std::int32_t code, bool reversed)
{
    // Going forwards the base class reacts first and this class second; reversed, the order is
    // mirrored.
    if (!reversed)
        MovableNode::notification(code, false);
    handleNotification(code);
    if (reversed)
        MovableNode::notification(code, true);
}

void EffectNode::handleNotification(std::int32_t code)
{
    switch (code)
    {
    case 1:
        // Synced before start() so that the effect begins at the node's present place:
        // addToRenderList syncs as well, but only after the effect has been started.
        syncSceneNode();
        start();
        break;
    case 2:
        stop();
        break;
    case TransformSetByNode:
    case TransformSetByPhysics:
    case MovedWithParent:
        syncSceneNode();
        break;
    default:
        break;
    }
}

EffectNode* EffectNode::Load(const ZEPH::String& path)
{
    auto* node = new EffectNode();
    node->load(path);
    return node;
}

bool EffectNode::load(const ZEPH::String& path)
{
    EffectNodeEffects& effects = EffectNodeEffects::get();
    if (!effects.hasManager())
        return false;
    // Stored before the creation is tried, because onDownloaded later creates from this member.
    // Without a manager neither the path nor the held effect is touched.
    m_strEffectFilePath = path;
    if (m_pEffect != nullptr)
    {
        effects.destroy(m_pEffect);
        m_pEffect = nullptr;
    }
    m_pEffect = effects.create(m_strEffectName, path);
    if (m_pEffect != nullptr)
    {
        setupEffect();
        return true;
    }
    // By now the old effect is gone and m_pEffect is null. A listed node stays listed meanwhile,
    // and RenderTick passes over it.
    download(path);
    return false;
}

void EffectNode::onDownloaded(bool success)
{
    EffectNodeEffects& effects = EffectNodeEffects::get();
    // Checks the path stored last, so if load was called again during a download, it is the newer
    // file that counts.
    if (!success || !effects.isFileExist(m_strEffectFilePath))
        return;
    if (effects.hasManager())
    {
        if (m_pEffect != nullptr)
        {
            effects.destroy(m_pEffect);
            m_pEffect = nullptr;
        }
        m_pEffect = effects.create(m_strEffectName, m_strEffectFilePath);
        if (m_pEffect == nullptr)
        {
            ZEPH_LOG_ERROR("can't create effect after download: %s", m_strEffectFilePath.c_str());
            return;
        }
        setupEffect();
    }
    // Reached without an effect manager too, as long as the file exists; a failed creation returns
    // before it.
    fireSceneEvent("on_downloaded");
}

void EffectNode::start()
{
    if (m_pEffect != nullptr)
    {
        EffectNodeEffects::get().start(m_pEffect);
        addToRenderList();
    }
    // Set even when there is no effect yet: setupEffect reads the flag and starts an effect that
    // arrives later.
    m_bPlaying = true;
}

void EffectNode::stop()
{
    if (m_pEffect != nullptr)
    {
        EffectNodeEffects::get().stop(m_pEffect, true);
        removeFromRenderList();
    }
    m_bPlaying = false;
}

void EffectNode::pause()
{
    if (m_pEffect != nullptr)
    {
        EffectNodeEffects::get().pause(m_pEffect);
        removeFromRenderList();
    }
    m_bPlaying = false;
}

void EffectNode::resume()
{
    if (m_pEffect != nullptr)
    {
        EffectNodeEffects::get().resume(m_pEffect);
        addToRenderList();
    }
    m_bPlaying = true;
}

void EffectNode::restart()
{
    if (m_pEffect != nullptr)
    {
        EffectNodeEffects& effects = EffectNodeEffects::get();
        // Passes false where stop() passes true, so the old run is not left to finish before the
        // new one starts.
        effects.stop(m_pEffect, false);
        effects.start(m_pEffect);
        addToRenderList();
    }
    m_bPlaying = true;
}

void EffectNode::setupEffect()
{
    syncSceneNode();
    EffectNodeEffects& effects = EffectNodeEffects::get();
    effects.setup(m_pEffect, &m_sceneNode);
    if (m_bPlaying)
        effects.start(m_pEffect);
}

void EffectNode::syncSceneNode()
{
    m_sceneNode.setWorldPosition(getPosition());
    m_sceneNode.setWorldOrientation(getWorldQuaternion());
    m_sceneNode.setWorldScaling(getScale());
    m_sceneNode.update(false);
}

void EffectNode::addToRenderList()
{
    if (isListed())
        return;
    syncSceneNode();
    List::add(this);
}

void EffectNode::removeFromRenderList() { List::remove(this); }

void EffectNode::RenderTick(float elapsedSeconds)
{
    if (List::getNodes().empty())
        return;
    // Toward zero: 0.0166 s advances 16 ms.
    const auto milliseconds = static_cast<std::int32_t>(elapsedSeconds * 1000.0);
    EffectNodeEffects& effects = EffectNodeEffects::get();
    // Read once for the whole walk and before the first update, since the engine's version also
    // points the effects' shared camera variable at the current main camera.
    const ZEPH::Vector3 camera = effects.cameraPosition();
    const float defaultDistance = effects.defaultViewDistance();
    // Advancing an effect never changes the list, so it is walked as it stands.
    for (EffectNode* node : List::getNodes())
    {
        ZEPH::EffectSystem* effect = node->m_pEffect;
        if (effect == nullptr)
            continue;
        // Advanced also when too far to be drawn.
        effects.update(effect, milliseconds);
        // Negative means the default, while 0 is a real limit: such a node is drawn only with the
        // camera exactly at its position.
        const float limit = node->m_fMaxViewDistance >= 0.0f ? node->m_fMaxViewDistance : defaultDistance;
        if ((node->getPosition() - camera).length() <= limit)
            effects.updateRenderData(effect);
    }
}
}
