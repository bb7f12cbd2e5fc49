// Block of the child layer after the common layer block (EffectLayer.cpp), raw little-endian,
// the same at every version:
//   uint32   n, the byte count of the child effect's file name
//   n bytes  the file name, no terminator (all read, at most 127 characters kept)
//   uint8    loop: the child starts again whenever it has stopped
//   float32  speed: the child's time factor
#include "engine/effect/EffectLayerChild.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectLayerChildEvent.h"
#include "engine/effect/EffectLayerEntities.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/math/Math.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/StreamThread.h"
#include "engine/util/StringUtil.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// Effects inside GUI windows read the scene manager's GUI camera of the moment through it.
Camera** guiCameraSlot()
{
    static Camera* s_pCamera = nullptr;
    const SceneManager* scene = SceneManager::Instance();
    s_pCamera = scene != nullptr ? scene->getGuiCamera() : nullptr;
    return &s_pCamera;
}
}

const EffectField<EffectLayerChild> EffectLayerChild::kFields[3] = {
    textField("layer_ce_name", EPT_FILE_TEXT, &EffectLayerChild::m_strChildName),
    boolField("layer_ce_loop", &EffectLayerChild::m_bLoop),
    floatField("layer_ce_speed", &EffectLayerChild::m_fSpeed),
};

EffectLayerChild::EffectLayerChild() : EffectFieldLayer(kType)
{
    m_vDirection = Vector3::UNIT_Y;
    m_vSavedDirection = Vector3::UNIT_Y;
}

EffectLayerChild::~EffectLayerChild()
{
    if (m_pLoadEvent != nullptr)
        m_pLoadEvent->detach();
    m_pLoadEvent = nullptr;
    // An effect destroyed while prepared: the nested effect goes with it.
    unprepare();
}

void EffectLayerChild::prepareRes()
{
    EffectLayer::prepareRes();
    if (m_pChildEffect != nullptr || m_strChildName.empty() || m_pEffect == nullptr ||
        m_pEffect->getParentSceneNode() == nullptr)
        return;
    if (s_nNesting >= kMaxNesting)
    {
        ZEPH_LOG_ERROR("EffectLayerChild: effect [ %s ] nests child effects deeper than %d levels, not made",
                       m_strChildName.c_str(), kMaxNesting);
        return;
    }
    if (s_nNesting == 0)
    {
        s_nNestedMade = 0;
        s_bNestedRefusalLogged = false;
    }
    if (s_nNestedMade >= kMaxNestedEffects)
    {
        if (!s_bNestedRefusalLogged)
            ZEPH_LOG_ERROR("EffectLayerChild: effect [ %s ] makes more than %d nested effects, the rest not made",
                           m_strChildName.c_str(), kMaxNestedEffects);
        s_bNestedRefusalLogged = true;
        return;
    }
    EffectSystemManager* manager = EffectSystemManager::Instance();
    if (manager == nullptr)
        return;
    const String instanceName = "child" + StringUtil::ToStringInt(s_nChildCounter + 1);
    m_pChildEffect = manager->createEffectSystem(instanceName, m_strChildName, m_pEffect->isUI());
    if (m_pChildEffect == nullptr)
    {
        waitForFile();
        return;
    }
    ++s_nChildCounter;
    ++s_nNestedMade;
    m_pChildNode = m_pEffect->getParentSceneNode()->createChild();
    m_placement.reset();
    m_pChildEffect->setKeep(true);
    m_pChildEffect->setParentSceneNode(m_pChildNode);
    m_pChildEffect->setCurrentCamera(m_pEffect->isUI() ? guiCameraSlot() : Camera::getActiveCameraSlot());
    ++s_nNesting;
    m_pChildEffect->prepareRes();
    --s_nNesting;
}

void EffectLayerChild::waitForFile()
{
    StreamThread* stream = StreamThread::Instance();
    if (stream == nullptr || !stream->IsRunning() || m_pLoadEvent != nullptr)
        return;
    auto* event = new EffectLayerChildEvent(this, m_strChildName);
    m_pLoadEvent = event;
    // A thread that stops meanwhile does not take it; one that answers at once has deleted it,
    // which cleared the field.
    if (stream->AddRequest(event, false) == 0 && m_pLoadEvent == event)
    {
        m_pLoadEvent = nullptr;
        delete event;
    }
}

bool EffectLayerChild::loadRes()
{
    return m_pChildEffect == nullptr || m_pChildEffect->loadRes();
}

bool EffectLayerChild::isMaterialReady()
{
    return m_pChildEffect == nullptr || (m_pChildEffect->isResReady() && EffectLayer::isMaterialReady());
}

bool EffectLayerChild::prepare()
{
    if (m_pChildEffect == nullptr)
        return true;
    m_bPrepared = m_pChildEffect->prepareLayers();
    return m_bPrepared;
}

void EffectLayerChild::unprepare()
{
    if (m_pChildEffect != nullptr)
    {
        m_pChildEffect->unprepareLayers();
        if (EffectSystemManager* manager = EffectSystemManager::Instance())
            manager->destroyEffectSystem(m_pChildEffect);
        else
            delete m_pChildEffect;
        destroyEffectNode(m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr, m_pChildNode);
        m_pChildEffect = nullptr;
    }
    m_bPrepared = false;
}

void EffectLayerChild::_updateRenderQueue()
{
    if (m_pChildEffect != nullptr && m_bActive && m_bVisible)
        m_pChildEffect->updateRenderQueue();
}

std::int32_t EffectLayerChild::update(std::int32_t delta)
{
    // The nested effect and its layers lie elsewhere: asked for now, they arrive while the
    // layer's own key frames play. The effect's loop asked for the effect one layer ahead.
    if (m_pChildEffect != nullptr)
        m_pChildEffect->prefetchFirstLayers();
    const std::int32_t result = EffectLayer::update(delta);
    if (m_pChildEffect == nullptr || !m_bActive)
        return result;
    // Held inside the int range (a NaN speed holds the child still): the speed comes with the file.
    m_pChildEffect->update(Math::TruncToInt(static_cast<float>(delta) * m_fSpeed));
    if (m_pChildEffect->getState() == EffectSystem::ES_STOPPED && m_bLoop)
    {
        m_pChildEffect->start();
        m_pChildEffect->update(1);
    }
    placeChildNode();
    return result;
}

void EffectLayerChild::placeChildNode()
{
    if (!m_placement.changed(*this))
        return;
    m_pChildNode->setLocalScaling(Vector3(m_fScale, m_fScale, m_fScale));
    m_pChildNode->setLocalPosition(m_vPosition);
    m_pChildNode->setLocalOrientation(quadTurn(m_vSavedDirection, m_fSelfRotation) * m_qOrientation);
    m_pChildNode->update(false);
}

void EffectLayerChild::mergeBoundingBox(Box& box)
{
    if (!m_bActive || m_pChildEffect == nullptr)
        return;
    m_pChildEffect->computeBoundingBox();
    box.merge(m_pChildEffect->getBoundingBox());
}

void EffectLayerChild::restart()
{
    EffectLayer::restart();
    if (m_pChildEffect != nullptr)
        m_pChildEffect->start();
}

void EffectLayerChild::restartCycle()
{
    EffectLayer::restartCycle();
    if (m_pChildEffect != nullptr)
        m_pChildEffect->start();
}

void EffectLayerChild::stop()
{
    if (m_pChildEffect != nullptr)
        m_pChildEffect->stop(true);
}

void EffectLayerChild::pause()
{
    if (m_pChildEffect != nullptr)
        m_pChildEffect->pause();
}

void EffectLayerChild::resume()
{
    if (m_pChildEffect != nullptr)
        m_pChildEffect->resume();
}

bool EffectLayerChild::collectResources(StringVector& names) const
{
    const bool collected = EffectLayer::collectResources(names);
    if (m_pChildEffect == nullptr)
        return collected;
    return m_pChildEffect->collectResources(names) && collected;
}
}
