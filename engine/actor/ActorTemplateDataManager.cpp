/*
 * Keeps one template per file name and controls when it is loaded, replaced and destroyed. A
 * lookup either loads a new template at once or caches an empty one for LoadTemplate to fill
 * later. Reload and unload consult the registered users while the old template still exists, since
 * its actors may point to it.
 */
#include "engine/actor/ActorTemplateDataManager.h"

#include "engine/log/Log.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
ActorTemplateDataManager::~ActorTemplateDataManager()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_templates.clear();
}

ActorTemplateData* ActorTemplateDataManager::findCached(const String& fileName) const
{
    const auto found = m_templates.find(fileName);
    return found != m_templates.end() ? found->second.get() : nullptr;
}

ActorTemplateData* ActorTemplateDataManager::cache(const String& fileName, std::unique_ptr<ActorTemplateData> data)
{
    // Assigning over an existing entry would destroy its template, so callers look the name up
    // first.
    std::unique_ptr<ActorTemplateData>& slot = m_templates[fileName];
    slot = std::move(data);
    return slot.get();
}

ActorTemplateData* ActorTemplateDataManager::GetActorTemplateData(const String& fileName, bool loadNow)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (ActorTemplateData* cached = findCached(fileName))
        return cached;
    if (fileName.empty())
        return nullptr;
    const StreamThread* stream = StreamThread::Instance();
    // Later calls get this same pointer, even with loadNow set, so a caller has to check IsLoaded
    // or call LoadTemplate before using the contents.
    if (stream != nullptr && stream->IsRunning() && !loadNow)
        return cache(fileName, std::make_unique<ActorTemplateData>());
    auto data = std::make_unique<ActorTemplateData>();
    if (data->LoadActorFile(fileName))
        return cache(fileName, std::move(data));
    UnloadByFile(fileName);
    return nullptr;
}

bool ActorTemplateDataManager::LoadTemplate(const String& fileName, ActorTemplateData* data)
{
    if (data == nullptr)
        return false;
    if (data->IsLoaded.load())
        return true;
    return data->LoadActorFile(fileName);
}

bool ActorTemplateDataManager::ReloadTemplate(const String& fileName)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto found = m_templates.find(fileName);
    if (found == m_templates.end())
        return false;
    auto fresh = std::make_unique<ActorTemplateData>();
    if (!fresh->LoadActorFile(fileName))
        return false;
    if (m_pUsers != nullptr && !m_pUsers->RefreshActors(found->second.get(), fresh.get()))
        return false;
    // The old template is destroyed here, after the users accepted; pointers to it obtained
    // earlier become invalid.
    found->second = std::move(fresh);
    return true;
}

bool ActorTemplateDataManager::UnloadByFile(const String& fileName)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto found = m_templates.find(fileName);
    if (found == m_templates.end())
    {
        ZEPH_LOG_WARNING("mActorTemplateData erase is invalid [%s]. ", fileName.c_str());
        return false;
    }
    // Must precede the erase, which destroys the template the users are handed.
    if (m_pUsers != nullptr)
        m_pUsers->DestoryActorByTemplateData(found->second.get());
    m_templates.erase(found);
    return true;
}
}
