// Block of the child layer after the common layer block (EffectLayer.cpp), raw little-endian,
// the same at every version:
//   uint32   n, the byte count of the child effect's file name
//   n bytes  the file name, no terminator (all read, at most 127 characters kept)
//   uint8    loop: the child starts again whenever it has stopped
//   float32  speed: the child's time factor
#include "engine/effect/EffectLayerChild.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/EffectLayerChildEvent.h"
#include "engine/effect/EffectLayerEntities.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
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
constexpr const char* kChildName = "layer_ce_name";
constexpr const char* kChildLoop = "layer_ce_loop";
constexpr const char* kChildSpeed = "layer_ce_speed";

// Effects inside GUI windows read the scene manager's GUI camera of the moment through it.
Camera** guiCameraSlot()
{
    static Camera* s_pCamera = nullptr;
    const SceneManager* scene = SceneManager::Instance();
    s_pCamera = scene != nullptr ? scene->getGuiCamera() : nullptr;
    return &s_pCamera;
}
}

EffectLayerChild::EffectLayerChild()
{
    m_nType = kType;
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

void EffectLayerChild::getPropertyList(StringVector& names) const
{
    EffectLayer::getPropertyList(names);
    names.emplace_back(kChildName);
    names.emplace_back(kChildLoop);
    names.emplace_back(kChildSpeed);
}

bool EffectLayerChild::getPropertyType(const String& name, int& type) const
{
    if (EffectLayer::getPropertyType(name, type))
        return true;
    if (name == kChildName)
        type = EPT_FILE_TEXT;
    else if (name == kChildLoop)
        type = EPT_BOOL;
    else if (name == kChildSpeed)
        type = EPT_FLOAT;
    else
        return false;
    return true;
}

bool EffectLayerChild::getPropertyValue(const String& name, String& value) const
{
    if (EffectLayer::getPropertyValue(name, value))
        return true;
    if (name == kChildName)
        value = m_strChildName;
    else if (name == kChildLoop)
        value = StringUtil::ToStringBool(m_bLoop);
    else if (name == kChildSpeed)
        value = StringUtil::ToStringFloat(m_fSpeed);
    else
        return false;
    return true;
}

bool EffectLayerChild::setPropertyValue(const String& name, const String& value)
{
    if (EffectLayer::setPropertyValue(name, value))
        return true;
    if (name == kChildName)
        m_strChildName = value.substr(0, EffectDataReader::kMaxTextBytes);
    else if (name == kChildLoop)
        m_bLoop = StringUtil::ParseBool(value);
    else if (name == kChildSpeed)
        m_fSpeed = StringUtil::ParseFloat(value);
    else
        return false;
    return true;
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
    // The nested effect lies elsewhere: asked for now, it arrives while the layer's own key
    // frames play.
    __builtin_prefetch(m_pChildEffect);
    const std::int32_t result = EffectLayer::update(delta);
    if (m_pChildEffect == nullptr || !m_bActive)
        return result;
    m_pChildEffect->update(static_cast<std::int32_t>(static_cast<float>(delta) * m_fSpeed));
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

void EffectLayerChild::importData(DataStream& stream, std::uint32_t version)
{
    EffectLayer::importData(stream, version);
    EffectDataReader reader(stream);
    m_strChildName = reader.readText();
    m_bLoop = reader.readBool();
    m_fSpeed = reader.readFloat();
}

void EffectLayerChild::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectLayer::exportData(stream, version);
    EffectDataWriter writer(stream);
    writer.writeText(m_strChildName);
    writer.writeBool(m_bLoop);
    writer.writeFloat(m_fSpeed);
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

void EffectLayerChild::copyAttributesTo(EffectParticle* target) const
{
    EffectLayer::copyAttributesTo(target);
    auto* child = static_cast<EffectLayerChild*>(target);
    child->m_strChildName = m_strChildName;
    child->m_bLoop = m_bLoop;
    child->m_fSpeed = m_fSpeed;
}
}
