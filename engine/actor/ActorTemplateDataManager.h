#pragma once

#include "engine/actor/ActorTemplateData.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <map>
#include <memory>
#include <mutex>

namespace ZEPH
{
// Who builds actors from templates: told before a cached template is replaced or destroyed.
class ActorTemplateUsers
{
public:
    virtual ~ActorTemplateUsers() = default;
    // After a reload: the actors of the old template move to the new one; false refuses the swap.
    virtual bool RefreshActors(ActorTemplateData* oldTemplate, ActorTemplateData* newTemplate) = 0;
    // Before the template is destroyed: its actors let go of it.
    virtual void DestoryActorByTemplateData(ActorTemplateData* data) = 0;
};

// The process-wide cache of actor templates by file name (exact, case-sensitive); it owns every
// template it caches. Every call but LoadTemplate holds its lock, which the thread holding it may
// take again, so the loads of parents and sub-actors nest inside a load.
class ActorTemplateDataManager : public Singleton<ActorTemplateDataManager>
{
public:
    ActorTemplateDataManager() = default;
    ~ActorTemplateDataManager();

    // The cached template of the file, loaded or not; else a new one: left unloaded for a later
    // LoadTemplate while the stream thread runs and loadNow is false, loaded at once otherwise.
    // Null for an empty name or a failed load (which caches nothing).
    ActorTemplateData* GetActorTemplateData(const String& fileName, bool loadNow);
    ActorTemplateData* FindOrCreateTemplate(const String& fileName) { return GetActorTemplateData(fileName, false); }
    // Loads the template from the file unless it is loaded; takes no lock of the manager.
    bool LoadTemplate(const String& fileName, ActorTemplateData* data);
    // Loads the file into a new template and swaps it in when the users accept; the old one
    // stays whenever the load fails or the users refuse.
    bool ReloadTemplate(const String& fileName);
    // Lets the users drop the template's actors, then destroys it; a file not cached is warned of.
    bool UnloadByFile(const String& fileName);

    // Without users every swap is accepted and nothing is told. Borrowed.
    void setTemplateUsers(ActorTemplateUsers* users) { m_pUsers = users; }

private:
    friend class ActorTemplateData;
    using TemplateMap = std::map<String, std::unique_ptr<ActorTemplateData>>;

    ActorTemplateData* findCached(const String& fileName) const;
    ActorTemplateData* cache(const String& fileName, std::unique_ptr<ActorTemplateData> data);

    std::recursive_mutex m_lock;
    TemplateMap m_templates;
    ActorTemplateUsers* m_pUsers = nullptr;
};
}
