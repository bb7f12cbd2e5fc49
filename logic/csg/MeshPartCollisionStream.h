#pragma once

#include "engine/memory/String.h"
#include "logic/csg/CollisionInfo.h"
#include "logic/csg/PartCollisionStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace QUADRON
{
// Version 0 of the mesh-part collision file. Its byte orders are mixed on purpose (files in the
// field have them): the box corners and the indices are little-endian, every other number is
// big-endian.
class MeshPartStreamAlgorithmV1 : public StreamAlgorithmBase<CollisionInfo>
{
public:
    // Every count must fit the bytes left and every index name a vertex, else false and the
    // record is left as it was. A count of zero or less reads an empty list.
    bool read(CollisionByteReader& reader, CollisionInfo& record) override;
    void write(CollisionByteWriter& writer, const CollisionInfo& record) override;
};

// One mesh's collision file, read from disk or the packed archives.
class MeshPartCollisionDataStream : public ::DataStreamBase<CollisionInfo>
{
public:
    explicit MeshPartCollisionDataStream(const ZEPH::String& path) : m_strPath(path) {}
    // False for a missing file (silently), or with a logged error for a bad one; the record is
    // then unchanged.
    bool readData(CollisionInfo& record) override;
    bool writeData(const CollisionInfo& record) override;

    // The byte form alone: false for another version or a bad body, the record unchanged.
    static bool decode(const std::uint8_t* data, std::size_t size, CollisionInfo& record);
    static std::string encode(const CollisionInfo& record);

private:
    ZEPH::String m_strPath;
};
}
