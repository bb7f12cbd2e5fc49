#pragma once

#include "engine/memory/String.h"
#include "engine/resource/StringHashMap.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ZEPH
{
class Archive;

// Named groups of resource locations. Adding a location lists its archive and indexes every
// name under it; lookups turn a resource name into a location path or a full file path.
// Lock order: the manager's lock before a group's lock, never the reverse.
class ResourceGroupManager
{
public:
    struct ResourceGroup
    {
        using Index = StringHashMap<Archive*>;

        explicit ResourceGroup(const String& groupName) : name(groupName) {}

        static void addToIndex(ResourceGroup* group, const String& name, Archive* archive);

        std::recursive_mutex lock;
        String name;
        std::vector<Archive*> archives;
        Index exactIndex;
        Index lowerCaseIndex;
    };

    explicit ResourceGroupManager(const String& rootName);
    virtual ~ResourceGroupManager();
    ResourceGroupManager(const ResourceGroupManager&) = delete;
    ResourceGroupManager& operator=(const ResourceGroupManager&) = delete;

    static ResourceGroupManager* Instance() { return s_pInstance; }

    // Throws the engine exception when the name exists.
    void createResourceGroup(const String& name);
    ResourceGroup* getResourceGroup(const String& name);
    StringVector getResourceGroups();

    void addResourceLocation(const String& baseFolder, const String& locationName, const String& archiveType,
                             const String& groupName, std::int32_t creationValue = 0);
    void addResourceLocationWithList(const String& baseFolder, const String& locationName, StringVector& names,
                                     const String& archiveType, const String& groupName);

    bool resourceExistsInGroup(ResourceGroup* group, const String& name);
    ResourceGroup* findGroupOfResource(const String& name, bool bareName);
    String locateInGroup(ResourceGroup* group, const String& name);
    String findInGroup(ResourceGroup* group, const String& name);
    // A location path of the name over all groups but "General" (flag set) or in "General"
    // only; the name itself when none has it.
    String findFile(const String& name, bool allButGeneral);
    String GetFileLocation(const String& name, const String& groupName, bool searchAll, bool bareName);

    // After an exact miss: the lower-cased name, then a path's bare file name.
    void setSearchLowerCase(bool search) { m_bIgnoreCase = search; }
    void setSearchPureName(bool search) { m_bSearchPureName = search; }

private:
    ResourceGroup* findGroupLocked(const String& name);
    ResourceGroup* obtainGroup(const String& name);
    void indexArchive(ResourceGroup* group, Archive* archive, const StringVector& names);

    std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<ResourceGroup>> m_groups; // in order of creation
    String m_strRootName;
    bool m_bIgnoreCase = true;
    bool m_bSearchPureName = true;
    inline static ResourceGroupManager* s_pInstance = nullptr;
};
}
