#pragma once

#include "engine/effect/EffectFieldTable.h"
#include "engine/effect/EffectLayer.h"
#include "engine/memory/StlAllocator.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace ZEPH
{
class EffectParticleControllerSet;
class EffectRenderable;
class EffectRendererController;
struct EffectVertexFmt;

// The base of the emitter kinds: a pool of particle records sized at prepare, emitted at a fixed
// interval, aged, run through the layer's particle controllers, moved along their move direction
// in the effect's space or left in world space, and drawn as quads (or as a renderer controller's
// mesh) into one shared renderable a frame. A kind only decides where a particle starts.
class EffectLayerParticles : public EffectLayer
{
public:
    // The most records a pool holds, whatever the stored life and rate ask for.
    static constexpr std::int64_t kMaxPoolSize = 65536;

    // Stored fields in file order: properties, file block and copy.
    static const EffectField<EffectLayerParticles> kFields[26];

    ~EffectLayerParticles() override;

    // Walks kFields as EffectFieldLayer does, but the controller set's block lies between the base's
    // block and the fields, and the property list keeps an order of its own.
    void getPropertyList(StringVector& names) const override;
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;
    bool prepare() override;
    void unprepare() override;
    void _updateRenderQueue() override;
    std::int32_t update(std::int32_t delta) override;
    void mergeBoundingBox(Box& box) override;
    void importData(DataStream& stream, std::uint32_t version) override;
    void exportData(DataStream& stream, std::uint32_t version) const override;
    void restart() override;
    void restartCycle() override;
    void stop() override { m_bStopEmit = true; }
    void copyAttributesTo(EffectParticle* target) const override;

    // Common set-up of a record for emission; kinds call it first, then place the record.
    virtual void initParticle(EffectParticle& particle);
    bool isFollowParent() const { return m_bFollowParent; }
    bool particlesFollowParent() const override { return m_bFollowParent; }
    // Corners c0 (left, bottom), c1 (right, bottom), c2 (left, top), c3 (right, top) in the space
    // the renderable draws in.
    void buildParticleQuad(Vector3 (&corners)[4], float left, float right, float bottom, float top, float width,
                           float height, const EffectParticle& particle) const;
    void applyRenderableParams(EffectRenderable& renderable) const;

    EffectParticleControllerSet* getControllerSet() const { return m_pControllerSet; }
    // The live records in emission order, packed so that a frame walks them as an array; the
    // free records in the order they are handed out again.
    using ParticleList = std::vector<EffectParticle*, SA<EffectParticle*>>;
    using FreeList = std::deque<EffectParticle*, SA<EffectParticle*>>;
    const ParticleList& getActiveList() const { return m_activeList; }
    const FreeList& getFreeList() const { return m_freeList; }
    std::int32_t getEmitInterval() const { return m_nEmitInterval; }

    std::int32_t m_nQuota = -1;
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    bool m_b3DBillboard = false;
    bool m_bPrependicular = false;
    bool m_b3DTrans = false;
    bool m_bNoTransScale = false;
    bool m_bNoScaleWidth = false;
    bool m_bNoScaleHeight = false;
    float m_fCenterWidth = 0.5f;
    float m_fCenterHeight = 0.5f;
    std::int32_t m_nEmitterRate = 10;
    float m_fEmitterAngle = 0.0f;
    // The record's own m_fSpeed is the layer's; this is the particles' lowest start speed.
    float m_fMinSpeed = 0.0f;
    float m_fMaxSpeed = 0.0f;
    float m_fAddSpeed = 0.0f;
    std::int32_t m_nLeaveTime = 1000;
    std::int32_t m_nMaxLeaveTime = 1000;
    Color m_minColour{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_maxColour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fMinScale = 1.0f;
    float m_fMaxScale = 1.0f;
    float m_fMin2DAngle = 0.0f;
    float m_fMax2DAngle = 0.0f;
    bool m_bFollowParent = true;
    bool m_bEmitterInSurface = false;

protected:
    explicit EffectLayerParticles(std::int32_t type);

private:
    // What every quad of a frame shares: the camera's axes or view, and the node's matrix when
    // the particles follow the effect.
    struct QuadFrame
    {
        Vector3 xAxis;
        Vector3 yAxis;
        // Direction-aligned quads: the view of an orthographic camera, or the camera's position.
        bool orthographic = false;
        Vector3 view;
        const Matrix4* world = nullptr;
    };
    QuadFrame quadFrame() const;
    // Inline in the drawing source, the only one to call it.
    inline void buildQuad(Vector3 (&corners)[4], float left, float right, float bottom, float top, float width,
                          float height, const EffectParticle& particle, const QuadFrame& frame) const;
    // buildQuad's 3-D billboard that is not perpendicular, given its scaled edges: the local quad
    // turned by the particle's orientation and spin, and placed. Apart, so that the camera-facing
    // quads inline into the drawing loop with their node transform.
    void buildOrientedQuad(Vector3 (&corners)[4], float xs0, float xs1, float e0, float e1,
                           const EffectParticle& particle, const QuadFrame& frame) const;
    void resetEmitter();
    void deleteRecords();
    void emit();
    void skipBirthsDeadAtBirth();
    // Ages a live record and restores it for the controllers; false when it died.
    inline bool age(EffectParticle& particle, std::int32_t delta);
    // What moving the records of a run shares, read from the layer after the run's controllers:
    // held as values, as stores through a record may alias the layer's own fields and would
    // have them read again for every record.
    struct MotionFrame
    {
        // The node's scale when world-space motion is flipped for a window; null otherwise.
        const Vector3* flip = nullptr;
        float halfAddSpeed = 0.0f;
        float scale = 1.0f;
        Color colour;
        Quaternion orientation;
        Vector3 position;
        bool followParent = false;
        bool transScale = false;
        bool perpendicular = false;
    };
    MotionFrame motionFrame(const Vector3* flip) const;
    // Moves a record the controllers ran on.
    inline void move(EffectParticle& particle, const MotionFrame& frame);
    inline void placeFollowing(EffectParticle& particle, const MotionFrame& frame);
    // What placing the records emitted in one pass in world space shares: the node and the
    // layer's placement are the same for all of them.
    struct WorldPlacement
    {
        Vector3 scale;
        Quaternion turn;
        Quaternion layerTurn;
        Vector3 emitOrigin;
    };
    WorldPlacement worldPlacement() const;
    void placeInWorld(EffectParticle& particle, const WorldPlacement& world) const;
    void followMotion(EffectParticle& particle) const;
    // The renderable for the frame with its counts locked; null when nothing can be drawn.
    EffectRenderable* lockFrame(std::uint32_t vertexNum, std::uint32_t indexNum, std::uint16_t& first,
                                EffectVertexFmt*& vertices, std::uint16_t*& indices);
    void writeQuads(std::uint32_t live);
    void writeRendererMeshes(const EffectRendererController& renderer, std::uint32_t live);

    // The records lie where their pool put them: a walk over the live ones asks for the record
    // this many ahead. Asked for 8 ahead, the step still waited on them from memory; with its
    // controllers called for runs of 16 or 32 records it gained up to 48 and lost again at 64.
    // The quad walk, which does less for each record, stayed level from 32 and lost a little at 48.
    static constexpr std::size_t kStepPrefetchAhead = 48;
    static constexpr std::size_t kQuadPrefetchAhead = 32;
    // The live records are controlled in runs of this many, one call a controller for each run
    // (8 and 16 gained less with the step's prefetch 48 ahead; 64 lost again).
    static constexpr std::size_t kControlRun = 32;
    ParticleList m_activeList;
    FreeList m_freeList;
    // Every record of the pool, created by prepare; the lists point into it.
    std::vector<EffectParticle, SA<EffectParticle>> m_records;
    EffectParticleControllerSet* m_pControllerSet = nullptr;
    std::int32_t m_nEmitInterval = 100;
    std::int32_t m_nEmitAccum = 0;
    std::int32_t m_nRemainQuota = -1;
    bool m_bFirstEmit = true;
    bool m_bStopEmit = false;
};
}
