#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace ZEPH
{
class Resource;

// Base of the engine's resource managers: keeps the live resources by name and hands out counted
// references. On the last release a resource is deleted at once, parked in a delayed-release
// pool from which a new request revives it with its state, or, for a texture while the stream
// thread runs, deleted from the main thread once the stream thread has worked through what was
// queued before it. Main thread only; the manager owns every resource in its maps.
class ResourceManager
{
public:
    static constexpr std::uint32_t DefaultDelayMilliseconds = 5000;

    ResourceManager() = default;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    // Deletes every resource it holds without unloading; no release event it queued may still
    // be waiting.
    virtual ~ResourceManager();

    virtual std::uint64_t getUserValue() const { return m_nUserValue; }
    // A referenced resource of that name: the active one, a pooled one revived, or a new one.
    virtual Resource* createOrRetrieve(const String& name, std::int32_t kind);
    // Drops one reference; true when it was the last.
    virtual bool releaseResource(Resource* resource, bool delayed);
    // The references scripts hold: a script's create call hands it one, and a script's release
    // gives back only those, so that a script takes none of the references the engine's holders
    // count on and never releases a resource its own releases freed. Null is not recorded.
    void handToScript(Resource* resource);
    // releaseResource of a reference a script was handed; false, with an error logged, for a
    // resource scripts hold none of (which is never read: it may be gone).
    bool releaseFromScript(Resource* resource, bool delayed);
    // One reference a script was handed taken back from it, for the caller to release; false,
    // with an error naming the script's call logged, as releaseFromScript refuses.
    bool takeBackFromScript(Resource* resource, const char* call);
    // The active resource of that name, without a reference; pooled ones are not seen.
    virtual Resource* getByName(const String& name);
    virtual Resource* create(const String& name, std::int32_t kind);
    // The same as createOrRetrieve, and whether the resource was made now.
    virtual std::pair<Resource*, bool> createOrRetrieveEx(const String& name, std::int32_t kind);

    // Registers a resource made elsewhere; false when the name is active or pooled.
    bool addResource(const String& name, Resource* resource);
    bool containsResource(Resource* resource) const;
    // Takes the name out of the active map only.
    bool removeByName(const String& name);
    // Ages the pool; a resource that reached the delay is released.
    void updateDelayResource(std::uint32_t elapsed);
    // The answer step of a release event, on the main thread.
    bool respondRelease(const String& eventName);

    std::uint32_t getDelay() const { return m_nDelay; }
    void setDelay(std::uint32_t milliseconds) { m_nDelay = milliseconds; }
    bool isPooled(const String& name) const { return m_pool.count(name) != 0; }
    std::size_t getReleasingCount() const { return m_releasing.size(); }

protected:
    virtual Resource* createImpl(const String& name, std::int32_t kind) = 0;

private:
    using ResourceMap = std::map<String, Resource*, std::less<String>, SA<std::pair<const String, Resource*>>>;
    using ResourceSet = std::set<Resource*, std::less<Resource*>, SA<Resource*>>;

    // Through the stream thread for a texture while it runs; otherwise unload and delete now.
    void releaseNow(Resource* resource);
    void queueReleaseEvent(Resource* resource);
    static bool releasesThroughStreamThread(const Resource* resource);

    ResourceMap m_active;
    ResourceSet m_resources;
    ResourceMap m_pool;
    ResourceMap m_releasing;
    std::map<Resource*, std::uint32_t, std::less<Resource*>, SA<std::pair<Resource* const, std::uint32_t>>>
        m_scriptReferences;
    std::uint64_t m_nUserValue = 0;
    std::uint32_t m_nDelay = DefaultDelayMilliseconds;
    std::uint64_t m_nEventCounter = 0;
};
}
