#pragma once

#include "engine/effect/EffectFieldLayer.h"
#include "engine/effect/EffectLayerEntities.h"

namespace ZEPH
{
class EffectLayerChildEvent;
class SceneNode;

// Plays a whole other effect file inside its effect: the nested effect hangs on a node of its
// own below the effect's node, which the layer's record places, turns and scales every frame.
// The lifecycle passes through; the nested effect runs on the layer's clock times its speed and
// starts again when it stops, if asked. A file still downloading is waited for on the stream
// thread. Files that nest themselves stop at kMaxNesting levels, and each child layer of the
// outermost effect makes at most kMaxNestedEffects effects: a file nesting itself through several
// layers would otherwise make exponentially many within those levels.
class EffectLayerChild : public EffectFieldLayer<EffectLayerChild>
{
public:
    static constexpr std::int32_t kType = 18;
    static constexpr std::int32_t kMaxNesting = 8;
    static constexpr std::int32_t kMaxNestedEffects = 256;

    // Stored fields in file order: properties, file block and copy.
    static const EffectField<EffectLayerChild> kFields[3];

    EffectLayerChild();
    ~EffectLayerChild() override;

    // The other kinds override these too; here most of them pass the call on to the nested effect.
    void prepareRes() override;
    bool loadRes() override;
    bool isMaterialReady() override;
    bool prepare() override;
    void unprepare() override;
    void _updateRenderQueue() override;
    std::int32_t update(std::int32_t delta) override;
    void mergeBoundingBox(Box& box) override;
    void restart() override;
    void restartCycle() override;
    void stop() override;
    void pause() override;
    void resume() override;
    bool collectResources(StringVector& names) const override;

    EffectSystem* getChildEffect() const { return m_pChildEffect; }
    SceneNode* getChildNode() const { return m_pChildNode; }
    EffectLayerChildEvent* getLoadEvent() const { return m_pLoadEvent; }
    // The number the next nested effect's instance name ends in, less one.
    static std::int32_t getChildCounter() { return s_nChildCounter; }

    String m_strChildName;
    bool m_bLoop = true;
    float m_fSpeed = 1.0f;

private:
    friend class EffectLayerChildEvent;

    void prefetchKindUpdateData() const override
    {
        __builtin_prefetch(m_pChildEffect);
        __builtin_prefetch(&m_placement);
    }
    // Queues a wait for the file on the running stream thread; none without one.
    void waitForFile();
    // The node at the record: uniform scale, position, orientation turned by the self-rotation.
    void placeChildNode();

    EffectSystem* m_pChildEffect = nullptr;
    SceneNode* m_pChildNode = nullptr;
    // Not owned: the stream thread deletes it. Cleared by the event's destructor or detached.
    EffectLayerChildEvent* m_pLoadEvent = nullptr;
    EffectRecordPlacement m_placement;

    static inline std::int32_t s_nChildCounter = 0;
    // Nested effects being made right now, from the outermost one in.
    static inline std::int32_t s_nNesting = 0;
    // Nested effects made from the outermost child layer preparing now, and whether its refusal
    // was logged.
    static inline std::int32_t s_nNestedMade = 0;
    static inline bool s_bNestedRefusalLogged = false;
};
}
