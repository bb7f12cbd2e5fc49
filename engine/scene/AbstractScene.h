#pragma once

#include "engine/resource/Observable.h"
#include "engine/scene/RenderGroupInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class Camera;

// The engine's view of the game scene: the engine ticks and draws the game through it, and the
// game notifies its subscribers about render groups, the scene and cameras. The logic and
// client scenes implement it. Main thread only.
class AbstractScene
{
public:
    using SceneObservable = Tamsel::Observable<AbstractScene>;
    using CameraObservable = Tamsel::Observable<Camera>;
    using RenderGroupObservable = Tamsel::Observable<RenderGroupInfo>;
    using SceneHandler = SceneObservable::Callback;
    using CameraHandler = CameraObservable::Callback;
    using MaterialMappings = std::unordered_map<std::string, std::int32_t>;

    // A pre-level or post-level callback, called with the render level.
    struct CallbackEntry
    {
        std::function<void(std::int32_t level)> callback;
    };

    // One entry of the client scene's level table.
    struct LevelEntry
    {
        std::uint8_t values[3] = {0, 0, 0};
    };

    AbstractScene() = default;
    virtual ~AbstractScene();
    AbstractScene(const AbstractScene&) = delete;
    AbstractScene& operator=(const AbstractScene&) = delete;

    virtual void tick() = 0;
    virtual void lateTick() = 0;
    virtual void render() = 0;
    virtual void renderCamera(Camera* camera) = 0;
    virtual Camera* getCamera() = 0;
    virtual const MaterialMappings& getMaterialMappings() = 0;
    virtual std::shared_ptr<void>& getSharedSlot() { return m_sharedSlot; }
    virtual void setSharedSlot(const std::shared_ptr<void>& slot) { m_sharedSlot = slot; }

    // Each keeps one subscription (all bits, at the back) and replaces the one it made before;
    // an empty handler leaves none.
    void setSceneEvents1Handler(SceneHandler handler);
    void setSceneEvents2Handler(SceneHandler handler);
    void setSceneEvents3Handler(SceneHandler handler);
    void setCameraEvents2Handler(CameraHandler handler);
    void setCameraEvents3Handler(CameraHandler handler);

    // The table is not owned; null or an index past its end gives false.
    void setLevelTable(const std::vector<LevelEntry>* table) { m_pLevelTable = table; }
    bool getLevelEntry(std::size_t index, LevelEntry& entry) const;

    RenderGroupObservable& renderGroupEvents1() { return m_renderGroupEvents1; }
    RenderGroupObservable& renderGroupEvents2() { return m_renderGroupEvents2; }
    std::list<CallbackEntry>& callbackList1() { return m_callbackList1; }
    std::list<CallbackEntry>& callbackList2() { return m_callbackList2; }
    SceneObservable& sceneEvents1() { return m_sceneEvents1; }
    SceneObservable& sceneEvents2() { return m_sceneEvents2; }
    // Notified with mask -1 while the client scene renders through a camera.
    SceneObservable& sceneEvents3() { return m_sceneEvents3; }
    CameraObservable& cameraEvents1() { return m_cameraEvents1; }
    CameraObservable& cameraEvents2() { return m_cameraEvents2; }
    CameraObservable& cameraEvents3() { return m_cameraEvents3; }

private:
    template <typename T>
    static void replaceSubscription(Tamsel::Observable<T>& observable,
                                    std::shared_ptr<Tamsel::Observer<T>>& subscription,
                                    typename Tamsel::Observable<T>::Callback handler)
    {
        if (subscription)
            observable.removeObserver(subscription);
        subscription = observable.addObserver(std::move(handler), -1, false, 0, false);
    }

    RenderGroupObservable m_renderGroupEvents1;
    RenderGroupObservable m_renderGroupEvents2;
    std::list<CallbackEntry> m_callbackList1;
    std::list<CallbackEntry> m_callbackList2;
    SceneObservable m_sceneEvents1;
    SceneObservable m_sceneEvents2;
    SceneObservable m_sceneEvents3;
    CameraObservable m_cameraEvents1;
    CameraObservable m_cameraEvents2;
    CameraObservable m_cameraEvents3;
    const std::vector<LevelEntry>* m_pLevelTable = nullptr;
    std::shared_ptr<void> m_sharedSlot;
    SceneObservable::ObserverPtr m_sceneEvents1Subscription;
    SceneObservable::ObserverPtr m_sceneEvents2Subscription;
    SceneObservable::ObserverPtr m_sceneEvents3Subscription;
    CameraObservable::ObserverPtr m_cameraEvents2Subscription;
    CameraObservable::ObserverPtr m_cameraEvents3Subscription;
};
}
