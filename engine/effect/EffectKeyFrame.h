#pragma once

#include "engine/effect/IElement.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/SimpleSpline.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/InlineSlotAllocator.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class DataStream;
class EffectController;
class EffectLayer;

// One stretch of a layer's timeline: for its duration it moves the layer's own record by its
// controllers, along a spline path, or toward the next key frame.
class EffectKeyFrame : public IElement, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum InterpolationMode : std::int32_t
    {
        IM_CONTROLLER = 0,
        IM_SPLINE = 1,
        IM_SLERP = 2,
    };
    // A layer keeps this many key-frame pointers in itself before its list takes a block.
    static constexpr std::size_t kInlineKeyFrames = 4;
    using KeyFrameSlots = InlineSlots<EffectKeyFrame*, kInlineKeyFrames>;
    using KeyFrameList = std::vector<EffectKeyFrame*, InlineSlotAllocator<EffectKeyFrame*, kInlineKeyFrames>>;
    using ControllerList = std::vector<EffectController*, SA<EffectController*>>;

    EffectKeyFrame();
    // Inline: a layer destroys the key frames it holds in its own loop.
    ~EffectKeyFrame() override
    {
        if (!m_controllers.empty())
            destroyControllers();
    }
    EffectKeyFrame& operator=(const EffectKeyFrame&) = delete;

    void getPropertyList(StringVector& names) const override;
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;
    // Throws EffectDataEnd on cut-short data and the engine exception for an unknown
    // controller code; what was read stays owned.
    virtual void importData(DataStream& stream, std::uint32_t version);
    virtual void exportData(DataStream& stream, std::uint32_t version) const;

    // Appends, then moves the controller in front of those with a larger order key (equal keys
    // keep their insertion order). The key frame owns it.
    void addController(EffectController* controller);
    void destroyControllers();
    // The target's controllers are replaced by clones of these.
    virtual void copyTo(EffectKeyFrame* target) const;
    // Builds at place (room for an EffectKeyFrame) the key frame copyTo makes of a new one.
    virtual EffectKeyFrame* copyAt(void* place) const;
    // copyAt of each of source's key frames, all of this class, side by side from places, each
    // added to list (which has room for them) for layer as soon as it is built.
    static void copyPlainAt(const KeyFrameList& source, EffectKeyFrame* places, EffectLayer* layer,
                            KeyFrameList& list);

    // The first key frame of a play: the layer takes its values as current and saved ones.
    void beginFirst(EffectKeyFrame* next);
    // A later key frame becoming current.
    void begin(EffectKeyFrame* next, const KeyFrameList& list, std::uint32_t index);
    // Advances by delta ms; answers the time left over past the duration, 0 while it runs.
    std::int32_t update(std::int32_t delta);

    // What update reads of the key frame itself.
    void prefetchUpdateLines() const
    {
        __builtin_prefetch(&m_nDuration);
        __builtin_prefetch(&m_controllers);
    }

    void setLayer(EffectLayer* layer) { m_pLayer = layer; }
    EffectLayer* getLayer() const { return m_pLayer; }
    const ControllerList& getControllers() const { return m_controllers; }
    SimpleSpline* getSpline() const { return m_pSpline.get(); }
    void setSplinePoints(const Vector3* points, std::size_t count);

    // What every frame of a layer reads lies first, side by side: a layer's key frames sit
    // inside it, and each further line of them a frame touches is a miss once many layers play.
    // Delay before the layer activates; only the layer's first key frame's counts.
    std::int32_t m_nBeginTime = 0;
    // 0 or less: the key frame never ends.
    std::int32_t m_nDuration = 2000;
    std::int32_t m_nMode = IM_CONTROLLER;

protected:
    std::int32_t m_nElapsed = 0;
    EffectLayer* m_pLayer = nullptr;
    ControllerList m_controllers;

public:
    Vector3 m_vPosition;
    Quaternion m_qOrientation = Quaternion::IDENTITY;
    float m_fSelfRotation = 0.0f;
    Color m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fScale = 1.0f;
    bool m_bTurnAlongPath = false;

protected:
    // What copyTo gives a new key frame, built in one pass; inline, so that a layer's copy of
    // its plain key frames is a run of moves in one loop.
    EffectKeyFrame(const EffectKeyFrame& source)
        : IElement(), AllocatedObject(), m_nBeginTime(source.m_nBeginTime), m_nDuration(source.m_nDuration),
          m_nMode(source.m_nMode), m_vPosition(source.m_vPosition), m_qOrientation(source.m_qOrientation),
          m_fSelfRotation(source.m_fSelfRotation), m_colour(source.m_colour), m_fScale(source.m_fScale),
          m_bTurnAlongPath(source.m_bTurnAlongPath), m_fPitch(source.m_fPitch), m_fYaw(source.m_fYaw),
          m_fRoll(source.m_fRoll)
    {
        if (!source.m_controllers.empty() || source.m_pSpline)
            takeCopiesOfControllersAndSpline(source);
    }
    void takeCopiesOfControllersAndSpline(const EffectKeyFrame& source);
    void copyControllersAndSplineTo(EffectKeyFrame* target) const;
    void controlLayerWithoutMoving(std::int32_t elapsed);
    void followSpline();
    void interpolateTowardNext();
    // Parameter of Spline and Slerp modes; a key frame that never ends stays at its start.
    float progress() const;

    std::unique_ptr<SimpleSpline> m_pSpline;
    Vector3 m_vLastPathPoint;
    // Property values only: neither saved to the file nor applied.
    float m_fPitch = 0.0f;
    float m_fYaw = 0.0f;
    float m_fRoll = 0.0f;
    EffectKeyFrame* m_pNext = nullptr;
};
}
