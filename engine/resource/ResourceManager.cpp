#include "engine/resource/ResourceManager.h"

#include "engine/log/Log.h"
#include "engine/thread/CommonThreadEvent.h"
#include "engine/resource/Resource.h"
#include "engine/thread/StreamThread.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
ResourceManager::~ResourceManager()
{
    for (auto& [name, resource] : m_active)
        delete resource;
    m_active.clear();
    m_resources.clear();
    for (auto& [name, resource] : m_pool)
        delete resource;
    m_pool.clear();
    for (auto& [eventName, resource] : m_releasing)
        delete resource;
    m_releasing.clear();
}

Resource* ResourceManager::createOrRetrieve(const String& name, std::int32_t kind)
{
    return createOrRetrieveEx(name, kind).first;
}

std::pair<Resource*, bool> ResourceManager::createOrRetrieveEx(const String& name, std::int32_t kind)
{
    if (Resource* active = getByName(name))
    {
        active->addRef();
        return {active, false};
    }
    const auto pooled = m_pool.find(name);
    if (pooled != m_pool.end() && pooled->second != nullptr)
    {
        Resource* resource = pooled->second;
        m_pool.erase(pooled);
        m_active.emplace(name, resource);
        m_resources.insert(resource);
        resource->leaveDelayedRelease();
        resource->addRef();
        return {resource, false};
    }
    return {create(name, kind), true};
}

Resource* ResourceManager::create(const String& name, std::int32_t kind)
{
    Resource* resource = createImpl(name, kind);
    if (resource == nullptr)
        return nullptr;
    resource->addRef();
    m_active.emplace(name, resource);
    m_resources.insert(resource);
    return resource;
}

Resource* ResourceManager::getByName(const String& name)
{
    const auto found = m_active.find(name);
    return found == m_active.end() ? nullptr : found->second;
}

bool ResourceManager::releaseResource(Resource* resource, bool delayed)
{
    if (resource == nullptr || !resource->release())
        return false;
    const auto found = m_active.find(resource->getName());
    if (found != m_active.end())
    {
        m_active.erase(found);
        m_resources.erase(resource);
    }
    if (delayed)
    {
        resource->enterDelayedRelease();
        // A name waits in the pool once: an older resource parked under it goes now.
        const auto parked = m_pool.find(resource->getName());
        if (parked != m_pool.end())
        {
            Resource* older = parked->second;
            m_pool.erase(parked);
            releaseNow(older);
        }
        m_pool.emplace(resource->getName(), resource);
        return true;
    }
    releaseNow(resource);
    return true;
}

void ResourceManager::handToScript(Resource* resource)
{
    if (resource != nullptr)
        ++m_scriptReferences[resource];
}

bool ResourceManager::releaseFromScript(Resource* resource, bool delayed)
{
    return takeBackFromScript(resource, "releaseResource") && releaseResource(resource, delayed);
}

bool ResourceManager::takeBackFromScript(Resource* resource, const char* call)
{
    const auto held = m_scriptReferences.find(resource);
    if (held == m_scriptReferences.end())
    {
        ZEPH_LOG_ERROR("Refused %s from script: scripts hold no reference of the resource it names", call);
        return false;
    }
    if (--held->second == 0)
        m_scriptReferences.erase(held);
    return true;
}

bool ResourceManager::addResource(const String& name, Resource* resource)
{
    if (m_active.count(name) != 0 || m_pool.count(name) != 0)
        return false;
    resource->addRef();
    m_active.emplace(name, resource);
    m_resources.insert(resource);
    return true;
}

bool ResourceManager::containsResource(Resource* resource) const
{
    return m_resources.count(resource) != 0;
}

bool ResourceManager::removeByName(const String& name)
{
    return m_active.erase(name) != 0;
}

void ResourceManager::updateDelayResource(std::uint32_t elapsed)
{
    for (auto it = m_pool.begin(); it != m_pool.end();)
    {
        if (it->second->addAge(elapsed) < m_nDelay)
        {
            ++it;
            continue;
        }
        Resource* resource = it->second;
        it = m_pool.erase(it);
        releaseNow(resource);
    }
}

bool ResourceManager::respondRelease(const String& eventName)
{
    const auto found = m_releasing.find(eventName);
    if (found == m_releasing.end())
        return true;
    Resource* resource = found->second;
    m_releasing.erase(found);
    if (!resource->isTexture() || resource->isLoadFinished())
    {
        resource->unload();
        delete resource;
    }
    else
        queueReleaseEvent(resource);
    return true;
}

void ResourceManager::releaseNow(Resource* resource)
{
    if (releasesThroughStreamThread(resource))
    {
        queueReleaseEvent(resource);
        return;
    }
    resource->unload();
    delete resource;
}

bool ResourceManager::releasesThroughStreamThread(const Resource* resource)
{
    const StreamThread* stream = StreamThread::Instance();
    return stream != nullptr && stream->IsRunning() && resource->isTexture();
}

void ResourceManager::queueReleaseEvent(Resource* resource)
{
    ++m_nEventCounter;
    const String eventName = StringUtil::ToStringUInt64(m_nEventCounter);
    auto* event = new CommonThreadEvent<String>(eventName, this);
    event->setAnswerStep([this](String& name) { return respondRelease(name); });
    m_releasing.emplace(eventName, resource);
    // A synchronous stream thread answers inside AddRequest; a stopping one takes nothing, and
    // then the event is still ours and nobody will answer it.
    if (StreamThread::Instance()->AddRequest(event, false) == 0 && m_releasing.count(eventName) != 0)
    {
        delete event;
        m_releasing.erase(eventName);
        resource->unload();
        delete resource;
    }
}
}
