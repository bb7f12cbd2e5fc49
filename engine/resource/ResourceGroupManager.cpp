/*
 * Keeps named groups of archives and finds the archive that holds a file. Adding a location loads
 * an archive and enters its file names in the group's indexes, which the lookups then read.
 * GetFileLocation gives the archive's full path, or an empty string on a miss; findFile gives a
 * path relative to the root, or the name itself on a miss. m_lock guards the list of groups, and
 * each group's own lock guards its archives and indexes; where both are held, m_lock comes first.
 */
#include "engine/resource/ResourceGroupManager.h"

#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/resource/Archive.h"
#include "engine/resource/ArchiveManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/util/PathUtil.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
String lowerCased(const String& text)
{
    String lower(text);
    StringUtil::LowerCase(lower);
    return lower;
}

bool groupNameHasSlash(const String& name)
{
    return name.find('/') != String::npos;
}
}

ResourceGroupManager::ResourceGroupManager(const String& rootName) : m_strRootName(rootName)
{
    s_pInstance = this;
    createResourceGroup("Custom");
    createResourceGroup("General");
}

ResourceGroupManager::~ResourceGroupManager()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_groups.clear();
    // A manager created later has replaced the pointer, and it must stay valid for that one.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// The caller must hold m_lock. Groups are held by unique_ptr, so the returned pointer stays valid
// when the list grows.
ResourceGroupManager::ResourceGroup* ResourceGroupManager::findGroupLocked(const String& name)
{
    for (const auto& group : m_groups)
        if (group->name == name)
            return group.get();
    return nullptr;
}

void ResourceGroupManager::createResourceGroup(const String& name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ZEPH_LOG_INFO("Creating resource group %s.", name.c_str());
    if (findGroupLocked(name))
        __ZephThrowException(
            StringUtil::Format("Resource group with name [%s] already exists! ResourceGroupManager::createResourceGroup",
                               name.c_str()),
            __FILE__, __LINE__);
    m_groups.push_back(std::make_unique<ResourceGroup>(name));
}

ResourceGroupManager::ResourceGroup* ResourceGroupManager::getResourceGroup(const String& name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return findGroupLocked(name);
}

StringVector ResourceGroupManager::getResourceGroups()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    StringVector names;
    for (const auto& group : m_groups)
        names.push_back(group->name);
    return names;
}

ResourceGroupManager::ResourceGroup* ResourceGroupManager::obtainGroup(const String& name)
{
    // One lock spans the search and the creation. Otherwise two threads could both miss the same
    // new name, and the second creation would throw. createResourceGroup locks again, which works
    // because the mutex is recursive.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (ResourceGroup* group = findGroupLocked(name))
        return group;
    createResourceGroup(name);
    return findGroupLocked(name);
}

void ResourceGroupManager::indexArchive(ResourceGroup* group, Archive* archive, const StringVector& names)
{
    for (const String& name : names)
        ResourceGroup::addToIndex(group, name, archive);
}

void ResourceGroupManager::addResourceLocation(const String& baseFolder, const String& locationName,
                                               const String& archiveType, const String& groupName,
                                               std::int32_t creationValue)
{
    ResourceGroup* group = obtainGroup(groupName);
    std::lock_guard<std::recursive_mutex> guard(group->lock);
    Archive* archive = ArchiveManager::Instance()->load(locationName, baseFolder, archiveType, creationValue);
    if (std::find(group->archives.begin(), group->archives.end(), archive) == group->archives.end())
        group->archives.push_back(archive);
    // Runs for an archive already in the group as well, so adding a location again enters whatever
    // the archive lists by then.
    indexArchive(group, archive, archive->list(true, false));
}

void ResourceGroupManager::addResourceLocationWithList(const String& baseFolder, const String& locationName,
                                                       StringVector& names, const String& archiveType,
                                                       const String& groupName)
{
    ResourceGroup* group = obtainGroup(groupName);
    std::lock_guard<std::recursive_mutex> guard(group->lock);
    Archive* archive = ArchiveManager::Instance()->load(locationName, baseFolder, archiveType, 0);
    group->archives.push_back(archive);
    // An empty list is filled for the caller, who can pass it again later and spare the listing. A
    // list that has names is taken as it is, without asking the archive.
    if (names.empty())
        names = archive->list(true, false);
    indexArchive(group, archive, names);
}

void ResourceGroupManager::ResourceGroup::addToIndex(ResourceGroup* group, const String& name, Archive* archive)
{
    if (name.empty())
    {
        ZEPH_LOG_ERROR("Bad file name: %s", archive->getFullPath(name).c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(group->lock);
    // The last archive added wins: when A and then B both hold "a.txt", the name leads to B.
    group->exactIndex[name] = archive;
    // Only archives that ignore case get this second entry, so names from a case-sensitive archive
    // must match exactly.
    if (!archive->isCaseSensitive())
        group->lowerCaseIndex[lowerCased(name)] = archive;
}

bool ResourceGroupManager::resourceExistsInGroup(ResourceGroup* group, const String& name)
{
    std::lock_guard<std::recursive_mutex> guard(group->lock);
    return group->exactIndex.count(name) != 0 || group->lowerCaseIndex.count(lowerCased(name)) != 0;
}

ResourceGroupManager::ResourceGroup* ResourceGroupManager::findGroupOfResource(const String& name, bool bareName)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const bool tryBare = bareName && groupNameHasSlash(name);
    const String bare = tryBare ? PathUtil::GetFileName(name) : String();
    // Each group is tried with both forms before the next one, so a bare match in an earlier group
    // wins over a full match in a later one.
    for (const auto& group : m_groups)
        if (resourceExistsInGroup(group.get(), name) || (tryBare && resourceExistsInGroup(group.get(), bare)))
            return group.get();
    return nullptr;
}

// Reads the exact index only and answers empty on a miss; findInGroup supplies the other spellings
// of the name.
String ResourceGroupManager::locateInGroup(ResourceGroup* group, const String& name)
{
    std::lock_guard<std::recursive_mutex> guard(group->lock);
    const auto found = group->exactIndex.find(name);
    if (found == group->exactIndex.end())
        return String();
    const String& archiveName = found->second->getName();
    if (archiveName == m_strRootName)
        return name;

    String folder = archiveName;
    // Strips the root from the archive's name. With root "data", archive "data/tex" and name
    // "a.dds", the prefix "data/" matches, the folder becomes "tex" and the result "tex/a.dds".
    // The separator belongs to the prefix, so "data2/tex" does not match and keeps its whole name
    // as the folder.
    for (const char separator : {'/', '\\'})
    {
        const String rootPrefix = m_strRootName + separator;
        if (archiveName.compare(0, rootPrefix.size(), rootPrefix) == 0)
        {
            folder = StringUtil::Replace(archiveName, rootPrefix, String());
            break;
        }
    }
    // A name that looks absolute already says where it is, and a folder in front would break it.
    if (folder.empty() || ResourcePath::isAbsoluteLooking(name))
        return name;
    return StringUtil::FormatJoined(folder, PathUtil::EndsWithSeparator(folder) ? "" : "/", name);
}

String ResourceGroupManager::findInGroup(ResourceGroup* group, const String& name)
{
    String location = locateInGroup(group, name);
    // The lower-cased name goes to the exact index too, so it finds only entries that were added
    // in lower case. The bare file name comes last, when both full forms have failed.
    if (location.empty())
        location = locateInGroup(group, lowerCased(name));
    if (location.empty() && groupNameHasSlash(name))
    {
        const String bare = PathUtil::GetFileName(name);
        if (!bare.empty())
            location = locateInGroup(group, bare);
    }
    return location;
}

// Searches either the General group alone or all groups except it, not both. Since a miss returns
// the name unchanged, the result does not prove that the file exists.
String ResourceGroupManager::findFile(const String& name, bool allButGeneral)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (allButGeneral)
    {
        for (const auto& group : m_groups)
        {
            if (group->name == "General")
                continue;
            String location = findInGroup(group.get(), name);
            if (!location.empty())
                return location;
        }
    }
    else if (ResourceGroup* general = findGroupLocked("General"))
    {
        String location = findInGroup(general, name);
        if (!location.empty())
            return location;
    }
    return name;
}

String ResourceGroupManager::GetFileLocation(const String& name, const String& groupName, bool searchAll,
                                             bool bareName)
{
    ResourceGroup* group = getResourceGroup(groupName);
    if (!group)
    {
        ZEPH_LOG_ERROR("Cannot locate a resource group called [%s] for resource [%s] ResourceGroupManager::getFileLocation",
                       groupName.c_str(), name.c_str());
        return String();
    }
    {
        // This block ends before the search of the other groups, so the group's lock is free when
        // m_lock is taken and the lock order holds.
        std::lock_guard<std::recursive_mutex> guard(group->lock);
        const auto exact = group->exactIndex.find(name);
        if (exact != group->exactIndex.end())
            return exact->second->getFullPath(name);
        // The lower-cased name is only the key; the archive gets the name in the spelling asked
        // for.
        const auto lower = group->lowerCaseIndex.find(lowerCased(name));
        if (lower != group->lowerCaseIndex.end())
            return lower->second->getFullPath(name);
    }

    if (searchAll)
    {
        String holder;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            for (const auto& other : m_groups)
                if (resourceExistsInGroup(other.get(), name))
                {
                    holder = other->name;
                    break;
                }
        }
        // The holder's name was copied, so m_lock is free again during this second call. With
        // searchAll false there, the recursion ends after one step.
        if (!holder.empty())
            return GetFileLocation(name, holder, false, false);
        ZEPH_LOG_ERROR("Cannot locate a resource [%s] in resource group [%s] or any other group. "
                       "ResourceGroupManager::getFileLocation",
                       name.c_str(), groupName.c_str());
        return String();
    }
    // Reached only without searchAll, whose branch returns either way. "ui/a.png" is tried once
    // more as "a.png" in the same group; the flags passed on prevent a further round.
    if (bareName && groupNameHasSlash(name))
        return GetFileLocation(PathUtil::GetFileName(name), groupName, false, false);
    ZEPH_LOG_ERROR("Cannot locate a resource %s in resource group %s ResourceGroupManager::getFileLocation",
                   name.c_str(), groupName.c_str());
    return String();
}
}
