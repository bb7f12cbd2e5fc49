#pragma once

#include "engine/memory/String.h"
#include "logic/csg/HullShapeData.h"

#include <map>
#include <memory>

namespace QUADRON
{
// The convex decompositions of CSG shapes by collision key: in memory for the life of the scene
// manager, and one small file a key under the root path, which the editor (or a game whose
// settings ask for it) writes and every client reads. Main thread only.
class PartCollisionCache
{
public:
    static constexpr std::size_t MaxFileKeyLength = 128;

    explicit PartCollisionCache(ZEPH::String rootPath) : m_strRootPath(std::move(rootPath)) {}

    // The process's cache; reset replaces it by an empty one under the engine's root path.
    static PartCollisionCache& get();
    static void reset();

    // Created empty when absent; read from the key's file while it has no hulls.
    HullShapeData& getHullShapeData(const ZEPH::String& key);
    // Replaces the record; written to the key's file in the editor or with "forceWriteVHACDData".
    void setHullShapeData(const ZEPH::String& key, const HullShapeData& data);
    void removeHullShapeData(const ZEPH::String& key);
    // The "part_storage" file when it exists, else the "part_collision" one; empty for a key that
    // may not name a file.
    ZEPH::String getFilePath(const ZEPH::String& key) const;

    // Keys come from map data: only 1 to 128 letters, digits, '_', '.' and '-' without ".."
    // become file names; other keys live in memory only.
    static bool isFileKey(const ZEPH::String& key);

private:
    ZEPH::String m_strRootPath;
    std::map<ZEPH::String, HullShapeData> m_records;
};
}
