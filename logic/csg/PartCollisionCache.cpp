/*
 * Serves hull records by key from a map, backed by one file per key. A lookup reads the file while
 * the record has no hulls; a store replaces the record and writes the file only where writing is
 * allowed. A key that cannot name a file gets an empty path, which skips the file step in both
 * directions.
 */
#include "logic/csg/PartCollisionCache.h"

#include "engine/config/WorldConfig.h"
#include "engine/root/Root.h"
#include "engine/util/PathUtil.h"
#include "logic/csg/PartCollisionStream.h"
#include "logic/world/World.h"

namespace QUADRON
{
namespace
{
std::unique_ptr<PartCollisionCache>& processCache()
{
    static std::unique_ptr<PartCollisionCache> cache;
    return cache;
}

bool writingAllowed()
{
    const World* world = World::get();
    return (world != nullptr && world->checkEditor(-1)) || ZEPH::WorldConfig::get().forceWriteVHACDData;
}

bool isFileKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}
}

PartCollisionCache& PartCollisionCache::get()
{
    if (!processCache())
        reset();
    return *processCache();
}

// Destroys the former object, so references from get or getHullShapeData do not survive this call.
void PartCollisionCache::reset()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    processCache() = std::make_unique<PartCollisionCache>(root != nullptr ? root->getRootPath() : ZEPH::String());
}

bool PartCollisionCache::isFileKey(const ZEPH::String& key)
{
    // Single dots are allowed, so a..b fails here although each of its characters would pass
    // below.
    if (key.empty() || key.size() > MaxFileKeyLength || key.find("..") != ZEPH::String::npos)
        return false;
    for (const char c : key)
    {
        if (!isFileKeyCharacter(c))
            return false;
    }
    return true;
}

ZEPH::String PartCollisionCache::getFilePath(const ZEPH::String& key) const
{
    if (!isFileKey(key))
        return ZEPH::String();
    const ZEPH::String stored = ZEPH::PathUtil::Join(m_strRootPath, "part_storage/part_collision/", key);
    if (ZEPH::PathUtil::IsFileExist(stored))
        return stored;
    // Returned without an existence check, as this is also the path a first write uses.
    return ZEPH::PathUtil::Join(m_strRootPath, "part_collision/", key);
}

HullShapeData& PartCollisionCache::getHullShapeData(const ZEPH::String& key)
{
    HullShapeData& record = m_records[key];
    // A failed read leaves the record without hulls, so the next lookup tries the file again.
    if (record.hulls.empty())
    {
        const ZEPH::String path = getFilePath(key);
        if (!path.empty())
            PartCollisionDataStream(path).readData(record);
    }
    return record;
}

void PartCollisionCache::setHullShapeData(const ZEPH::String& key, const HullShapeData& data)
{
    m_records[key] = data;
    const ZEPH::String path = getFilePath(key);
    if (!path.empty() && writingAllowed())
        PartCollisionDataStream(path).writeData(data);
}

// The file stays, so a later lookup can load its hulls again.
void PartCollisionCache::removeHullShapeData(const ZEPH::String& key) { m_records.erase(key); }
}
