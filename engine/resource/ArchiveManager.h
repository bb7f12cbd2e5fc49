#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <map>

namespace ZEPH
{
class Archive;
class ArchiveFactory;

// One archive per name, one factory per type. The factories belong to whoever registered
// them; the archives are destroyed through their factories with the manager.
class ArchiveManager
{
public:
    ArchiveManager();
    virtual ~ArchiveManager();
    ArchiveManager(const ArchiveManager&) = delete;
    ArchiveManager& operator=(const ArchiveManager&) = delete;

    static ArchiveManager* Instance() { return s_pInstance; }

    // The first factory of a type stays.
    void addArchiveFactory(ArchiveFactory* factory);
    // The archive registered under the name, else a new loaded one of the type; throws the
    // engine exception for an unknown type.
    Archive* load(const String& name, const String& baseFolder, const String& type, std::int32_t creationValue);

private:
    template <typename V>
    using StringMap = std::map<String, V, std::less<String>, SA<std::pair<const String, V>>>;

    StringMap<ArchiveFactory*> m_factories;
    StringMap<Archive*> m_archives;
    inline static ArchiveManager* s_pInstance = nullptr;
};
}
