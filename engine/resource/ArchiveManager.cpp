/*
 * Hands out archives by name: load returns the archive already held under a name, or has the
 * factory registered for the type create a new one, which is then loaded. Both maps hold plain
 * pointers; the archives are the manager's to destroy, the factories are not, so registered
 * factories must outlive it.
 */
#include "engine/resource/ArchiveManager.h"

#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/resource/Archive.h"
#include "engine/resource/ArchiveFactory.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
ArchiveManager::ArchiveManager()
{
    s_pInstance = this;
}

ArchiveManager::~ArchiveManager()
{
    // Archives go first, while m_factories can still supply the factory that destroys them; one
    // whose type has no factory is deleted directly.
    for (auto& [name, archive] : m_archives)
    {
        archive->unload();
        const auto factory = m_factories.find(archive->getType());
        if (factory != m_factories.end())
            factory->second->destroyInstance(archive);
        else
            delete archive;
    }
    m_archives.clear();
    m_factories.clear();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void ArchiveManager::addArchiveFactory(ArchiveFactory* factory)
{
    m_factories.emplace(factory->getType(), factory);
    ZEPH_LOG_INFO("ArchiveFactory for archive type %s registered.", factory->getType().c_str());
}

Archive* ArchiveManager::load(const String& name, const String& baseFolder, const String& type,
                              std::int32_t creationValue)
{
    // A known name returns its archive whatever folder, type or value is passed.
    const auto known = m_archives.find(name);
    if (known != m_archives.end())
        return known->second;
    const auto factory = m_factories.find(type);
    if (factory == m_factories.end())
        __ZephThrowException(
            StringUtil::Format(
                "Error: Cannot find an archive factory  to deal with archive of type %s in ArchiveManager::load",
                type.c_str()),
            __FILE__, __LINE__);
    Archive* archive = factory->second->createInstance(name, baseFolder, creationValue);
    archive->load();
    m_archives.emplace(name, archive);
    return archive;
}
}
