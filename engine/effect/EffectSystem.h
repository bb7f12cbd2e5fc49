#pragma once

#include "engine/effect/IElement.h"
#include "engine/math/Box.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/script/ScriptHandled.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class Camera;
class DataStream;
class EffectCalcEvent;
class EffectDestroyEvent;
class EffectLayer;
class EffectPrepareEvent;
class SceneNode;

// One playing effect: layers on a shared clock, placed by a parent scene node and drawn for the
// camera its holder names. The main thread owns it; while it prepares, the stream thread loads
// its layers' textures through one prepare event and commands wait in the delay queue; while
// the calc thread runs, each frame's update runs there through a calc event. Every effect is
// made and destroyed by the effect system manager. Scripts hold it by handle: a world effect's
// system goes with the effect, and one a script kept is refused from then on.
class EffectSystem : public IElement,
                     public AllocatedObject<CategorisedAllocPolicy>,
                     public LUA_REGISTER::ScriptHandled<EffectSystem>
{
public:
    enum State : int
    {
        ES_UNPREPARED = 0,
        ES_PREPARING = 1,
        ES_PREPARED = 2,
        ES_PLAYING = 3,
        ES_STOPPING = 4,
        ES_STOPPED = 5,
        ES_PAUSED = 6,
    };
    enum Command : int
    {
        EC_START = 0,
        EC_PAUSE = 1,
        EC_STOP = 2,
        EC_UNPREPARE = 3,
    };
    // A command given while preparing, with the preparing time it was given at.
    struct DelayQueueItem
    {
        int command;
        int time;
    };
    using LayerList = std::vector<EffectLayer*, SA<EffectLayer*>>;
    using LinkList = std::vector<std::uint32_t, SA<std::uint32_t>>;

    // What a script that keeps an effect system is charged for it with its layers, emitters and
    // scene node: a stated order, as they are made from the file only after the charge.
    static constexpr std::size_t ScriptChargeBytes = 16 * 1024;

    EffectSystem(const String& name, bool isUI, bool isSpecial);
    ~EffectSystem() override;
    EffectSystem(const EffectSystem&) = delete;
    EffectSystem& operator=(const EffectSystem&) = delete;

    void getPropertyList(StringVector& names) const override;
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;

    virtual void addLayer(EffectLayer* layer);
    virtual void prepare(bool synchronous);
    virtual void prepareRes();
    virtual bool loadRes();
    virtual bool isResReady();
    // Per-frame entry of owners: the update runs here, or on the calc thread while it runs.
    virtual void frameMove(std::int32_t delta);
    virtual void update(std::int32_t delta);
    virtual void advanceTime(std::int32_t milliseconds);
    // The sum of the layers' answers: 0 once every layer has finished.
    virtual std::int32_t updateLayers(std::int32_t delta);
    // Asks for the lines the first layers' timelines read: an effect nested in a layer is
    // updated from inside that layer's update, where the loop above cannot reach it.
    void prefetchFirstLayers() const;
    virtual void updateRenderQueue();
    virtual void stepAndPause(std::int32_t delta);

    // Reads a whole effect file (layout in EffectSystemFile.cpp); the outcome is only logged.
    void importData(DataStream& stream);
    // Writes the whole file in the same layout, with the version's gates.
    void exportData(DataStream& stream, std::uint32_t version) const;
    void copyFrom(const EffectSystem& source);

    bool prepareLayers();
    void start();
    void stop(bool letFinish);
    void pause();
    void resume();
    void unprepare();
    void unprepareLayers();
    void destroyLayers();

    // Seconds: the longest layer; -1 when any layer runs for ever.
    float getEffectTimeLength() const;
    void computeBoundingBox();
    void setBetweenPoints(const Vector3& start, const Vector3& end);
    void setAlphaColor(float alpha, const Vector4& colour);
    bool collectResources(StringVector& names) const;

    const String& getName() const { return m_strName; }
    const String& getTemplateName() const { return m_strTemplateName; }
    void setTemplateName(const String& name) { m_strTemplateName = name; }
    int getState() const { return m_nState; }
    std::int32_t getElapsed() const { return m_nElapsed; }
    std::int32_t getPreparingTime() const { return m_nPreparingTime; }
    bool isPreparing() const { return m_bIsPreparing; }
    bool isDestroyPending() const { return m_bDestroyPending; }
    void setScaleTime(float scale) { m_fTimeScale = scale; }
    float getScaleTime() const { return m_fTimeScale; }
    const Box& getBoundingBox() const { return m_box; }
    Box& getBoundingBox() { return m_box; }
    void setCurrentCamera(Camera** holder) { m_ppCamera = holder; }
    Camera* getCurrentCamera() const { return m_ppCamera != nullptr ? *m_ppCamera : nullptr; }
    const Vector3& getLocalCameraPosition() const { return m_vLocalCameraPosition; }
    const Quaternion& getLocalCameraOrientation() const { return m_qLocalCameraOrientation; }
    float getCameraDistance() const { return m_fCameraDistance; }
    void setParentSceneNode(SceneNode* node) { m_pParentNode = node; }
    SceneNode* getParentSceneNode() const { return m_pParentNode; }
    const LayerList& getLayers() const { return m_layers; }
    const LinkList& getLinks() const { return m_links; }
    void setLinks(const LinkList& links) { m_links = links; }
    const std::vector<DelayQueueItem, SA<DelayQueueItem>>& getDelayQueue() const { return m_delayQueue; }
    void setVisible(bool visible) { m_bVisible = visible; }
    bool isVisible() const { return m_bVisible; }
    bool isUI() const { return m_bIsUI; }
    void setKeep(bool keep) { m_bKeep = keep; }
    bool isKeep() const { return m_bKeep; }
    // Set for the actors' shadow and the world effects: their renderables go to the special pass.
    void setSpecial(bool special) { m_bIsSpecial = special; }
    bool isSpecial() const { return m_bIsSpecial; }
    void setSortInEffect(bool sort) { m_bSortInEffect = sort; }
    bool isSortInEffect() const { return m_bSortInEffect; }

    EffectPrepareEvent* getPrepareEvent() const { return m_pPrepareEvent; }
    EffectCalcEvent* getCalcEvent() const { return m_pCalcEvent; }
    EffectDestroyEvent* getDestroyEvent() const { return m_pDestroyEvent; }

private:
    friend class EffectPrepareEvent;
    friend class EffectDestroyEvent;
    friend class EffectCalcEvent;

    // A damaged file: what was read of the layers and links goes.
    void abandonImport();
    // While preparing: queues the command and answers true.
    bool delayWhilePreparing(int command, int stateWhileDelayed);
    void replayDelayQueue();
    // Frees the calc event from this effect; the calc thread deletes it on its next pass.
    void releaseCalcEvent();
    void applyLinks();
    static bool runsWhileStopping(const EffectLayer* layer);

    String m_strName;
    String m_strTemplateName;
    int m_nState = ES_UNPREPARED;
    std::int32_t m_nElapsed = 0;
    std::int32_t m_nPreparingTime = 0;
    bool m_bIsPreparing = false;
    bool m_bDestroyPending = false;
    float m_fTimeScale = 1.0f;
    Box m_box;
    Camera** m_ppCamera = nullptr;
    Vector3 m_vLocalCameraPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_qLocalCameraOrientation = Quaternion::IDENTITY;
    SceneNode* m_pParentNode = nullptr;
    LayerList m_layers;
    std::vector<DelayQueueItem, SA<DelayQueueItem>> m_delayQueue;
    LinkList m_links;
    bool m_bVisible = true;
    bool m_bIsUI;
    bool m_bKeep = false;
    bool m_bIsSpecial;
    EffectPrepareEvent* m_pPrepareEvent = nullptr;
    EffectDestroyEvent* m_pDestroyEvent = nullptr;
    EffectCalcEvent* m_pCalcEvent = nullptr;
    bool m_bQualityCache = false;
    float m_fCameraDistance = 0.0f;
    bool m_bSortInEffect = false;
};
}
