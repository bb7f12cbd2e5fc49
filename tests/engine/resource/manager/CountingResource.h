/*
 * Gives the manager and resource tests a resource that does no real work: each overridden step
 * adds one to a counter, and the steps that can fail return a preset answer. The manager here
 * passes its counter struct on to the resources it creates, so a test can read the counts after
 * those resources are deleted. The struct is held by reference and must outlive both.
 */
#pragma once

#include "engine/resource/Resource.h"
#include "engine/resource/ResourceManager.h"

#include <cstdint>

namespace ZEPH
{
// What the implementation steps of the test resources did, shared by all of them in one test.
struct ResourceCalls
{
    int prepare = 0;
    int unprepare = 0;
    int load = 0;
    int unload = 0;
    int destroyed = 0;
};

// A resource whose steps only count and answer as told.
class CountingResource : public Resource
{
public:
    CountingResource(const String& name, std::int32_t kind, ResourceCalls& calls, bool texture = false)
        : Resource(name, kind)
        , m_calls(calls)
        , m_bTexture(texture)
    {
    }
    ~CountingResource() override { ++m_calls.destroyed; }

    bool isTexture() const override { return m_bTexture; }
    bool isLoadFinished() const override { return loadFinished; }
    // Puts a resource into a state such as Downloading without running the steps that lead there.
    void forceState(std::int32_t state) { setState(state); }

    bool prepareResult = true;
    bool loadResult = true;
    // Set to false after a load, this makes a texture look as if its creation were still
    // outstanding.
    bool loadFinished = true;

protected:
    bool prepareImpl() override
    {
        ++m_calls.prepare;
        return prepareResult;
    }
    void unprepareImpl() override { ++m_calls.unprepare; }
    bool loadImpl() override
    {
        ++m_calls.load;
        return loadResult;
    }
    void unloadImpl() override { ++m_calls.unload; }
    std::uint64_t calculateSize() const override { return 1234; }

private:
    ResourceCalls& m_calls;
    bool m_bTexture;
};

class CountingResourceManager : public ResourceManager
{
public:
    explicit CountingResourceManager(ResourceCalls& calls, bool textures = false)
        : m_calls(calls)
        , m_bTextures(textures)
    {
    }

protected:
    Resource* createImpl(const String& name, std::int32_t kind) override
    {
        return new CountingResource(name, kind, m_calls, m_bTextures);
    }

private:
    ResourceCalls& m_calls;
    bool m_bTextures;
};
}
