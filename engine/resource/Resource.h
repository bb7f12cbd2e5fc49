#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "engine/resource/Observable.h"
#include "engine/resource/ResourceDownload.h"
#include "platform/thread/RecursiveMutex.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace ZEPH
{
// A loadable named engine object (texture, mesh, skeleton, animation, imageset). Loading runs in
// two halves: prepareImpl reads what can be read off the main thread, loadImpl makes the usable
// object. The recursive lock keeps a stream-thread load and the main thread apart; the
// reference count, the pool age and the observers belong to the main thread and its manager.
class Resource : public ResourceDownload, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum State : std::int32_t
    {
        Unloaded = 0,
        Downloading = 1,
        Downloaded = 2,
        Prepared = 3,
        Loaded = 4,
        WaitingRelease = 5,
    };
    enum Kind : std::int32_t
    {
        Automatic = 0,
        // Content supplied by code, not by a file.
        Manual = 1,
    };

    using ObserverHandle = Tamsel::Observable<Resource>::ObserverPtr;
    using ObserverCallback = std::function<void(Resource*, Tamsel::EventState<Resource>&)>;

    Resource(const String& name, std::int32_t kind);
    ~Resource() override;

    void onDownloaded(bool ok) override;
    bool download(const String& name) override;

    // True for resources that feed the renderer (textures and meshes).
    virtual bool isRenderResource() const { return false; }
    // Textures answer true: their last release goes through the stream thread.
    virtual bool isTexture() const { return false; }
    // False while an asynchronous creation of the resource is outstanding.
    virtual bool isLoadFinished() const { return true; }

    virtual bool prepare();
    virtual bool load();
    // Unloads, loads again and, on success, tells the observers.
    virtual void reload();
    virtual bool isAutomatic() const { return m_nKind == Automatic; }
    virtual bool isManual() const { return m_nKind == Manual; }
    virtual void unload();
    virtual std::uint64_t getSize() const { return m_nSize; }
    virtual const String& getName() const { return m_strName; }
    virtual bool isLoaded() const { return getState() == Loaded; }
    virtual std::int32_t getState() const { return m_nState; }

    // An empty callback subscribes nothing and answers an empty handle.
    ObserverHandle addObserver(ObserverCallback callback);
    bool removeObserver(const ObserverHandle& observer);

    // Used only by the resource manager.
    void addRef() { ++m_nRefCount; }
    bool release() { return --m_nRefCount == 0; }
    std::int32_t getRefCount() const { return m_nRefCount; }
    void enterDelayedRelease();
    void leaveDelayedRelease();
    std::uint32_t addAge(std::uint32_t elapsed);
    std::uint32_t getAge() const { return m_nAge; }

protected:
    virtual bool prepareImpl() { return true; }
    virtual void unprepareImpl() {}
    virtual bool loadImpl() = 0;
    virtual void unloadImpl() = 0;
    virtual std::uint64_t calculateSize() const = 0;

    // Subclasses that finish loading on their own set the state directly.
    void setState(std::int32_t state) { m_nState = state; }

private:
    void warnManualWithoutLoader() const;

    Platform::RecursiveMutex m_lock;
    String m_strName;
    // Read without the lock by the quick checks of prepare and load.
    std::atomic<std::int32_t> m_nState{Unloaded};
    std::uint64_t m_nSize = 0;
    std::int32_t m_nKind = Automatic;
    std::int32_t m_nRefCount = 0;
    std::uint32_t m_nAge = 0;
    std::int32_t m_nSavedState = Unloaded;
    Tamsel::Observable<Resource> m_observers;
};
}
