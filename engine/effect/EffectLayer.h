#pragma once

#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectParticle.h"
#include "engine/effect/IElement.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <typeinfo>

namespace ZEPH
{
class Box;
class DataStream;
class EffectSystem;

// The base of every layer kind of an effect: a timeline of key frames played a number of times
// with a pause between plays, a material, an optional parent layer whose placement it follows,
// and one record of its own (the layer itself) that the key frames animate and the kinds draw.
class EffectLayer : public IElement, public EffectParticle, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // Type code of a layer no kind has claimed.
    static constexpr std::int32_t kUnknownType = 99;

    EffectLayer();
    // A new layer holding what copyAttributesTo copies, built in one pass. Only the source's own
    // class may build one from it (the render data's place and the type code are the source's).
    struct CopyOf
    {
        const EffectLayer& source;
    };
    explicit EffectLayer(CopyOf from);
    // A copier of a kind: its CopyOf construction of source, or null when source is of another
    // class.
    template <typename Kind>
    static EffectLayer* copyAs(const EffectLayer& source)
    {
        return typeid(source) == typeid(Kind) ? new Kind(CopyOf{source}) : nullptr;
    }
    ~EffectLayer() override;
    EffectLayer(const EffectLayer&) = delete;
    EffectLayer& operator=(const EffectLayer&) = delete;

    void getPropertyList(StringVector& names) const override;
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;

    virtual void setVisible(bool visible) { m_bVisible = visible; }
    virtual void prepareRes();
    virtual bool loadRes();
    virtual bool isMaterialReady();
    virtual bool prepare();
    virtual bool isPrepared() const { return m_bPrepared; }
    virtual void unprepare();
    virtual void _updateRenderQueue() = 0;
    // Effect time in ms; answers 1 while the layer plays or waits, 0 once it is finished.
    virtual std::int32_t update(std::int32_t delta);
    // Not virtual: no kind changes it, and every layer runs it every frame.
    std::int32_t updateKeyFrame(std::int32_t delta);
    virtual void mergeBoundingBox(Box& box) = 0;
    // Common block, material and key frames; a kind reads its own block after calling this.
    // Throws EffectDataEnd on cut-short data; what was read stays owned by the layer.
    virtual void importData(DataStream& stream, std::uint32_t version);
    virtual void exportData(DataStream& stream, std::uint32_t version) const;
    virtual void restart();
    virtual void restartCycle();
    virtual void stop() {}
    virtual void pause() {}
    virtual void resume() {}
    // When the first key frame's begin time has passed: one more 1 ms step.
    virtual void onActivate() { update(1); }
    virtual void onKeyFramesEnd() {}
    virtual void setBetweenPoints(const Vector3&, const Vector3&) {}
    virtual void setFlag(bool flag) { m_bFlag = flag; }
    virtual void onKeyFrameBegin(EffectKeyFrame*, const EffectKeyFrame::KeyFrameList&, std::uint32_t) {}
    // Translation, rotation, uniform scale, then the self-rotation about the saved direction.
    virtual Matrix4 getTransform() const;
    // Whether the layer's particles live in its own space (a particle layer following its
    // parent): asked for every particle a force turns, where a cast would cost more than the force.
    virtual bool particlesFollowParent() const { return false; }
    virtual void reserveLayerEntity() {}
    virtual void setAlphaColor(float alpha, const Vector4& colour);
    // False without a material.
    virtual bool collectResources(StringVector& names) const;

    // Kinds override it and call this base part first; the target must be an EffectLayer.
    void copyAttributesTo(EffectParticle* target) const override;

    void setRepeatCount(std::int32_t count) { m_nRepeatCount = count; }
    // Sets the time already waited in the current pause.
    void setRepeatElapsed(std::int32_t elapsed) { m_nRepeatWait = elapsed; }
    void setRestate(bool restate) { m_bRestate = restate; }
    void setParentLayer(EffectLayer* parent) { m_pParentLayer = parent; }
    EffectLayer* getParentLayer() const { return m_pParentLayer; }
    // Takes the parent's position, orientation, self-rotation and direction.
    void copyParentTransform();
    // Seconds; -1 when the layer never ends by its own timeline.
    float getTimeLength() const;

    std::int32_t getType() const { return m_nType; }
    const String& getName() const { return m_strName; }
    bool isVisible() const { return m_bVisible; }
    bool isActive() const { return m_bActive; }
    bool isFinished() const { return m_bFinished; }
    bool isWaiting() const { return m_bWaiting; }
    std::int32_t getRepeatsLeft() const { return m_nRepeatsLeft; }
    std::uint32_t getRenderGroup() const { return m_nRenderGroup; }
    EffectMaterial* getMaterial() const { return m_pMaterial; }
    const EffectKeyFrame::KeyFrameList& getKeyFrames() const { return m_keyFrames; }
    // The layer owns the key frame from now on.
    void addKeyFrame(EffectKeyFrame* keyFrame)
    {
        m_keyFrames.push_back(keyFrame);
        keyFrame->setLayer(this);
        m_bPlainKeyFrames = m_bPlainKeyFrames && typeid(*keyFrame) == typeid(EffectKeyFrame);
    }
    void setEffect(EffectSystem* effect) { m_pEffect = effect; }
    EffectSystem* getEffect() const { return m_pEffect; }
    void setIndex(std::int32_t index) { m_nIndex = index; }
    std::int32_t getIndex() const { return m_nIndex; }

    // A loop over thousands of layers asks for the next ones' memory while one queues its
    // frame: a layer four ahead for its own lines, then, once those have come, the one two ahead
    // for its material and the data its kind reads at each queueing.
    void prefetchOwnLines() const
    {
        __builtin_prefetch(this);
        // The record's scale and direction begin its second line.
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
        __builtin_prefetch(&m_nRenderGroup);
    }
    void prefetchRenderData() const
    {
        __builtin_prefetch(m_pMaterial);
        if (m_nRenderDataOffset != 0)
        {
            const char* data = reinterpret_cast<const char*>(this) + m_nRenderDataOffset;
            __builtin_prefetch(data);
            __builtin_prefetch(data + 64);
        }
    }

    // The same for the effect's update loop: a layer four ahead for the lines its timeline reads
    // (record, state, key-frame list), then the one two ahead for its current key frame, its
    // material's scroll fields and what its kind's update reaches through its pointers.
    void prefetchTimelineLines() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
        // The end of the saved copies, which restoring the record reads: a third line whatever
        // the layer's alignment.
        __builtin_prefetch(&m_fSavedScale);
        __builtin_prefetch(&m_bActive);
        __builtin_prefetch(&m_nElapsed);
        __builtin_prefetch(&m_bFinished);
        __builtin_prefetch(&m_keyFrames);
    }
    void prefetchUpdateData() const
    {
        if (m_nCurrentKeyFrame < m_keyFrames.size())
            m_keyFrames[m_nCurrentKeyFrame]->prefetchUpdateLines();
        if (m_pMaterial != nullptr)
            m_pMaterial->prefetchScroll();
        prefetchKindUpdateData();
    }

protected:
    // What a kind's update reads beyond the layer, asked for one layer ahead; its pointers'
    // lines have come by then.
    virtual void prefetchKindUpdateData() const {}

    // The kind's per-queueing data (two cache lines from it), as a place in the layer.
    void setRenderData(const void* data)
    {
        m_nRenderDataOffset =
            static_cast<std::uint32_t>(static_cast<const char*>(data) - reinterpret_cast<const char*>(this));
    }

    void destroyElements();
    // Back to the first key frame; the repeats left are the caller's business.
    void rewind();
    void endPlay(std::int32_t leftover);
    // One play done: true when it was the last.
    bool countDownLastPlay();

    // What every frame's render-queue pass reads of thousands of layers, side by side so that it
    // costs one cache line, not four.
    std::uint32_t m_nRenderGroup = 0;
    bool m_bVisible = true;
    bool m_bActive = false;
    EffectSystem* m_pEffect = nullptr;
    EffectMaterial* m_pMaterial = nullptr;
    float m_fSortDistance = 1000.0f;
    std::int32_t m_nIndex = 0;
    std::uint32_t m_nRenderDataOffset = 0;
    // 0 or less: the key-frame list plays for ever.
    std::int32_t m_nRepeatCount = 1;
    // Pause between two plays, ms.
    std::int32_t m_nRepeatInterval = 0;
    // Each repeat first restores the record from its saved copies.
    bool m_bRestate = false;
    String m_strName;
    std::int32_t m_nType = kUnknownType;
    // Since the last (re)start, waits included.
    std::int32_t m_nElapsed = 0;
    std::int32_t m_nRepeatWait = 0;
    bool m_bWaiting = false;
    std::uint32_t m_nCurrentKeyFrame = 0;
    bool m_bFinished = false;
    std::int32_t m_nRepeatsLeft = 0;
    EffectLayer* m_pParentLayer = nullptr;
    EffectKeyFrame::KeyFrameSlots m_keyFrameSlots;
    EffectKeyFrame::KeyFrameList m_keyFrames{EffectKeyFrame::KeyFrameList::allocator_type(&m_keyFrameSlots)};
    bool m_bPrepared = false;
    bool m_bFlag = false;

private:
    static constexpr std::int32_t kMaxReplaysPerStep = 256;
    std::int32_t m_nReplayDepth = 0;
    std::int32_t m_nReplayLeftover = 0;
    // A copy's key frames are built side by side, in the layer when they are few and in one
    // block otherwise (those added one by one are owned singly), and the material lives in the
    // layer: an instance of a template is then about a block a layer.
    static constexpr std::size_t kKeyFramesInLayer = 2;
    alignas(EffectKeyFrame) unsigned char m_keyFrameRoom[kKeyFramesInLayer * sizeof(EffectKeyFrame)];
    EffectKeyFrame* m_pKeyFrameBlock = nullptr;
    std::size_t m_nKeyFrameBlockCount = 0;
    // Whether every key frame is of the plain class: a copy then copies them without asking each
    // its class, as most layers' are.
    bool m_bPlainKeyFrames = true;
    // On a line of its own: its first line is what the frame reads of it.
    alignas(64) std::optional<EffectMaterial> m_material;

    // Copies of the source's key frames, as cloneKeyFrame makes them, in the layer's block.
    void copyKeyFramesOf(const EffectLayer& source);
    bool inKeyFrameBlock(const EffectKeyFrame* keyFrame) const
    {
        const std::less<const EffectKeyFrame*> before;
        return !before(keyFrame, m_pKeyFrameBlock) && before(keyFrame, m_pKeyFrameBlock + m_nKeyFrameBlockCount);
    }
};
}
