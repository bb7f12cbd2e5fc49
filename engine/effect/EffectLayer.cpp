// Common block of every layer in an effect file (primitives as in EffectDataReader.cpp):
//   uint32   render group
//   uint32   repeat count, taken as signed: 0 or less plays for ever
//   int32    repeat interval, ms, waited between two plays
//   uint8    restate: each repeat first restores the layer's record
//   text     layer name
// then the material block (EffectMaterial.cpp), a uint32 key-frame count and that many
// key-frame blocks (EffectKeyFrame.cpp); the kind's own block follows.
#include "engine/effect/EffectLayer.h"

#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/effect/EffectTime.h"

#include <new>

namespace ZEPH
{
namespace
{
const EffectPropertyInfo kLayerProperties[] = {
    {"layer_rendergroup", EPT_RENDER_GROUP},
    {"layer_repeatcount", EPT_INT},
    {"layer_repeattime", EPT_INT},
    {"layer_restate", EPT_BOOL},
};
}

EffectLayer::EffectLayer() = default;

EffectLayer::EffectLayer(CopyOf from)
    : EffectParticle(TransformOf{from.source}), m_nRenderGroup(from.source.m_nRenderGroup),
      m_bVisible(from.source.m_bVisible), m_nRenderDataOffset(from.source.m_nRenderDataOffset),
      m_nRepeatCount(from.source.m_nRepeatCount), m_nRepeatInterval(from.source.m_nRepeatInterval),
      m_bRestate(from.source.m_bRestate), m_strName(from.source.m_strName), m_nType(from.source.m_nType),
      m_nElapsed(from.source.m_nElapsed), m_nRepeatWait(from.source.m_nRepeatWait), m_bWaiting(from.source.m_bWaiting),
      m_nCurrentKeyFrame(from.source.m_nCurrentKeyFrame), m_bFinished(from.source.m_bFinished),
      m_nRepeatsLeft(from.source.m_nRepeatsLeft)
{
    // No destructor runs for a layer whose construction fails: what was built goes here.
    try
    {
        copyKeyFramesOf(from.source);
        if (from.source.m_pMaterial != nullptr)
            m_pMaterial = &m_material.emplace(EffectMaterial::AttributesOf{*from.source.m_pMaterial});
    }
    catch (...)
    {
        destroyElements();
        throw;
    }
}

EffectLayer::~EffectLayer()
{
    destroyElements();
}

void EffectLayer::destroyElements()
{
    for (EffectKeyFrame* keyFrame : m_keyFrames)
    {
        if (inKeyFrameBlock(keyFrame))
            keyFrame->EffectKeyFrame::~EffectKeyFrame(); // built here as exactly this class
        else
            EffectSystemManager::destroyElement(keyFrame);
    }
    m_keyFrames.clear();
    m_bPlainKeyFrames = true;
    if (m_pKeyFrameBlock != nullptr && m_nKeyFrameBlockCount > kKeyFramesInLayer)
        CategorisedAllocPolicy::deallocate(m_pKeyFrameBlock, m_nKeyFrameBlockCount * sizeof(EffectKeyFrame));
    m_pKeyFrameBlock = nullptr;
    m_nKeyFrameBlockCount = 0;
    m_material.reset();
    m_pMaterial = nullptr;
}

void EffectLayer::copyKeyFramesOf(const EffectLayer& layer)
{
    static_assert(alignof(EffectKeyFrame) <= alignof(std::max_align_t));
    const EffectKeyFrame::KeyFrameList& source = layer.m_keyFrames;
    const std::size_t count = source.size();
    if (count == 0)
        return;
    void* block = count <= kKeyFramesInLayer ? m_keyFrameRoom
                                             : CategorisedAllocPolicy::allocate(count * sizeof(EffectKeyFrame));
    if (block == nullptr)
        throw std::bad_alloc();
    m_pKeyFrameBlock = static_cast<EffectKeyFrame*>(block);
    m_nKeyFrameBlockCount = count;
    m_keyFrames.reserve(count);
    if (!layer.m_bPlainKeyFrames)
    {
        for (std::size_t i = 0; i < count; ++i)
            addKeyFrame(source[i]->copyAt(m_pKeyFrameBlock + i));
        return;
    }
    EffectKeyFrame::copyPlainAt(source, m_pKeyFrameBlock, this, m_keyFrames);
}

void EffectLayer::getPropertyList(StringVector& names) const
{
    appendPropertyNames(kLayerProperties, names);
}

bool EffectLayer::getPropertyType(const String& name, int& type) const
{
    return findPropertyType(kLayerProperties, name, type);
}

bool EffectLayer::getPropertyValue(const String& name, String& value) const
{
    if (name == "layer_rendergroup")
        value = StringUtil::ToStringUInt(m_nRenderGroup);
    else if (name == "layer_repeatcount")
        value = StringUtil::ToStringInt(m_nRepeatCount);
    else if (name == "layer_repeattime")
        value = StringUtil::ToStringInt(m_nRepeatInterval);
    else if (name == "layer_restate")
        value = StringUtil::ToStringBool(m_bRestate);
    else
        return false;
    return true;
}

bool EffectLayer::setPropertyValue(const String& name, const String& value)
{
    if (name == "layer_rendergroup")
        m_nRenderGroup = static_cast<std::uint32_t>(StringUtil::ParseInt(value));
    else if (name == "layer_repeatcount")
        m_nRepeatCount = StringUtil::ParseInt(value);
    else if (name == "layer_repeattime")
        m_nRepeatInterval = StringUtil::ParseInt(value);
    else if (name == "layer_restate")
        m_bRestate = StringUtil::ParseBool(value);
    else
        return false;
    return true;
}

void EffectLayer::prepareRes()
{
    if (m_pMaterial != nullptr)
        m_pMaterial->prepareRes();
}

bool EffectLayer::loadRes()
{
    return m_pMaterial != nullptr && m_pMaterial->loadRes();
}

bool EffectLayer::isMaterialReady()
{
    return m_pMaterial != nullptr && m_pMaterial->isMaterialReady();
}

bool EffectLayer::prepare()
{
    m_bPrepared = m_pMaterial != nullptr && m_pMaterial->prepare();
    return m_bPrepared;
}

void EffectLayer::unprepare()
{
    if (m_pMaterial != nullptr)
        m_pMaterial->unprepare();
    m_bPrepared = false;
}

std::int32_t EffectLayer::update(std::int32_t delta)
{
    if (m_bFinished)
        return 0;
    m_nElapsed = addEffectTime(m_nElapsed, delta);
    if (m_bWaiting)
    {
        m_nRepeatWait = addEffectTime(m_nRepeatWait, delta);
        if (m_nRepeatWait < m_nRepeatInterval)
            return 1;
        m_bWaiting = false;
        if (countDownLastPlay())
        {
            m_bFinished = true;
            return 0;
        }
        restartCycle();
        return 1;
    }
    if (!m_bActive)
    {
        // A layer without key frames has nothing to play.
        if (m_keyFrames.empty())
        {
            m_bFinished = true;
            return 0;
        }
        const std::int32_t beyondBegin = addEffectTime(m_nElapsed, -std::int64_t(m_keyFrames.front()->m_nBeginTime));
        if (beyondBegin <= 0)
            return 1;
        m_bActive = true;
        onActivate();
        updateKeyFrame(beyondBegin);
    }
    else
        updateKeyFrame(delta);
    return m_bFinished ? 0 : 1;
}

std::int32_t EffectLayer::updateKeyFrame(std::int32_t delta)
{
    // A loop rather than one call per key frame: a long list of short key frames within one
    // step does not deepen the stack.
    for (;;)
    {
        if (m_pMaterial != nullptr)
            m_pMaterial->advanceScroll(delta);
        if (m_nCurrentKeyFrame >= m_keyFrames.size())
            return 0;
        const std::int32_t leftover = m_keyFrames[m_nCurrentKeyFrame]->update(delta);
        if (leftover <= 0)
            return leftover;
        ++m_nCurrentKeyFrame;
        if (m_nCurrentKeyFrame >= m_keyFrames.size())
        {
            endPlay(leftover);
            return leftover;
        }
        EffectKeyFrame* next = m_nCurrentKeyFrame + 1 < m_keyFrames.size() ? m_keyFrames[m_nCurrentKeyFrame + 1] : nullptr;
        m_keyFrames[m_nCurrentKeyFrame]->begin(next, m_keyFrames, m_nCurrentKeyFrame);
        delta = leftover;
    }
}

void EffectLayer::endPlay(std::int32_t leftover)
{
    m_bActive = false;
    onKeyFramesEnd();
    if (m_nRepeatInterval > 0)
    {
        // The leftover counts towards the pause.
        m_nRepeatWait = leftover;
        m_bWaiting = true;
        return;
    }
    m_bWaiting = false;
    if (countDownLastPlay())
    {
        m_bFinished = true;
        return;
    }
    restartCycle();
    // The next play takes the rest of the step. The activation's extra 1 ms is not taken from
    // the step, so a play of 1 ms uses none of it: a replay that left no less over than the one
    // around it ends the step, as does a very deep chain of replays.
    const bool progressed = m_nReplayDepth == 0 || leftover < m_nReplayLeftover;
    if (!progressed || m_nReplayDepth >= kMaxReplaysPerStep)
        return;
    const std::int32_t outerLeftover = m_nReplayLeftover;
    m_nReplayLeftover = leftover;
    ++m_nReplayDepth;
    update(leftover);
    --m_nReplayDepth;
    m_nReplayLeftover = outerLeftover;
}

bool EffectLayer::countDownLastPlay()
{
    // A count of 0 or less plays for ever and is never counted down, so it cannot wrap.
    if (m_nRepeatsLeft <= 0)
        return false;
    return --m_nRepeatsLeft == 0;
}

void EffectLayer::rewind()
{
    m_nElapsed = 0;
    m_nRepeatWait = 0;
    m_bWaiting = false;
    m_bFinished = false;
    m_bActive = false;
    m_nCurrentKeyFrame = 0;
    if (m_keyFrames.empty())
    {
        m_bFinished = true;
        return;
    }
    m_keyFrames.front()->beginFirst(m_keyFrames.size() > 1 ? m_keyFrames[1] : nullptr);
}

void EffectLayer::restart()
{
    m_nRepeatsLeft = m_nRepeatCount;
    rewind();
}

void EffectLayer::restartCycle()
{
    if (m_bRestate)
        restore();
    rewind();
}

Matrix4 EffectLayer::getTransform() const
{
    Matrix4 translation;
    translation.makeTranslation(m_vPosition);
    Matrix4 rotation;
    rotation.fromQuaternion(m_qOrientation);
    Matrix4 scale;
    scale.makeScale(Vector3(m_fScale));
    Matrix4 selfRotation;
    selfRotation.fromQuaternion(Quaternion::fromAxisAngle(m_vSavedDirection, m_fSelfRotation));
    return translation * rotation * scale * selfRotation;
}

void EffectLayer::setAlphaColor(float alpha, const Vector4& colour)
{
    if (m_pMaterial != nullptr)
        m_pMaterial->setAlphaColor(alpha, colour);
}

bool EffectLayer::collectResources(StringVector& names) const
{
    if (m_pMaterial == nullptr)
        return false;
    m_pMaterial->collectResources(names);
    return true;
}

void EffectLayer::copyAttributesTo(EffectParticle* targetParticle) const
{
    auto* target = static_cast<EffectLayer*>(targetParticle);
    if (!target->m_keyFrames.empty() || target->m_pKeyFrameBlock != nullptr || target->m_pMaterial != nullptr)
        target->destroyElements();
    EffectParticle::copyAttributesTo(target);
    target->m_strName = m_strName;
    target->m_bVisible = m_bVisible;
    target->m_nRenderGroup = m_nRenderGroup;
    target->m_nRepeatCount = m_nRepeatCount;
    target->m_nRepeatInterval = m_nRepeatInterval;
    target->m_bRestate = m_bRestate;
    target->m_nElapsed = m_nElapsed;
    target->m_nRepeatWait = m_nRepeatWait;
    target->m_bWaiting = m_bWaiting;
    target->m_nCurrentKeyFrame = m_nCurrentKeyFrame;
    target->m_bFinished = m_bFinished;
    target->m_nRepeatsLeft = m_nRepeatsLeft;
    target->copyKeyFramesOf(*this);
    if (m_pMaterial != nullptr)
        target->m_pMaterial = &target->m_material.emplace(EffectMaterial::AttributesOf{*m_pMaterial});
}

void EffectLayer::copyParentTransform()
{
    if (m_pParentLayer == nullptr)
        return;
    m_vPosition = m_pParentLayer->m_vPosition;
    m_qOrientation = m_pParentLayer->m_qOrientation;
    m_fSelfRotation = m_pParentLayer->m_fSelfRotation;
    m_vDirection = m_pParentLayer->m_vDirection;
}

float EffectLayer::getTimeLength() const
{
    if (m_keyFrames.empty())
        return 0.0f;
    if (m_nRepeatCount < 0)
        return -1.0f;
    // 32-bit milliseconds as the timeline counts them, wrapping rather than overflowing.
    std::uint32_t play = static_cast<std::uint32_t>(m_keyFrames.front()->m_nBeginTime);
    for (const EffectKeyFrame* keyFrame : m_keyFrames)
    {
        if (keyFrame->m_nDuration < 0)
            return -1.0f;
        play += static_cast<std::uint32_t>(keyFrame->m_nDuration);
    }
    play += static_cast<std::uint32_t>(m_nRepeatInterval);
    const std::uint32_t total = play * static_cast<std::uint32_t>(m_nRepeatCount);
    return static_cast<float>(total) * 0.001f;
}

void EffectLayer::importData(DataStream& stream, std::uint32_t version)
{
    EffectDataReader reader(stream);
    m_nRenderGroup = reader.readUInt32();
    m_nRepeatCount = static_cast<std::int32_t>(reader.readUInt32());
    m_nRepeatInterval = reader.readInt32();
    m_bRestate = reader.readBool();
    m_strName = reader.readText();
    destroyElements();
    m_pMaterial = &m_material.emplace();
    m_pMaterial->importData(stream, version, m_nType);
    const std::uint32_t keyFrameCount = reader.readUInt32();
    // The first ones in the layer's own room, as a copy has them.
    m_pKeyFrameBlock = reinterpret_cast<EffectKeyFrame*>(m_keyFrameRoom);
    m_nKeyFrameBlockCount = std::min<std::size_t>(keyFrameCount, kKeyFramesInLayer);
    for (std::uint32_t i = 0; i < keyFrameCount; ++i)
    {
        EffectKeyFrame* keyFrame = i < m_nKeyFrameBlockCount ? ::new (m_pKeyFrameBlock + i) EffectKeyFrame()
                                                             : EffectSystemManager::createKeyFrame();
        addKeyFrame(keyFrame);
        keyFrame->importData(stream, version);
    }
}

void EffectLayer::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectDataWriter writer(stream);
    writer.writeUInt32(m_nRenderGroup);
    writer.writeUInt32(static_cast<std::uint32_t>(m_nRepeatCount));
    writer.writeInt32(m_nRepeatInterval);
    writer.writeBool(m_bRestate);
    writer.writeText(m_strName);
    if (m_pMaterial != nullptr)
        m_pMaterial->exportData(stream, version);
    else
        EffectMaterial().exportData(stream, version);
    writer.writeUInt32(static_cast<std::uint32_t>(m_keyFrames.size()));
    for (const EffectKeyFrame* keyFrame : m_keyFrames)
        keyFrame->exportData(stream, version);
}
}
