// The skeleton stream. Integers u32 little-endian, reals f32 IEEE single, packed:
//
//   u32 version               1, 2 or 3
//   u32 N1                    bones of the first section
//   u32 E                     versions 2 and 3: the last E bones of the first section are dummies
//   N1 bone records           first section
//   u32 N2                    bones of the second section
//   N2 bone records           second section: every bone copies its parent's pose when an
//                             animation leaves it out
//
// Bone record:
//   u32 L, L bytes name       at most 260 bytes read, the rest skipped; the name is the first
//                             259 at most, ending earlier at a zero byte
//   u32 parent                read signed; negative for a root
//   f32 x 3 position
//   f32 x 4 orientation       w, x, y, z
//   f32 x 3 scale             version 3 only; (1, 1, 1) before
//
// Every read of every version must deliver all its bytes, and the counts are checked against
// the bytes left before any bone is made; E above N1 is refused.
#include "engine/animation/AnimStreamReader.h"
#include "engine/animation/LoadErrorNotice.h"
#include "engine/animation/Skeleton.h"
#include "engine/stream/DataStream.h"

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kSkeletonHeaderBytes = 4;
// Name length, parent, position and orientation; version 3 adds the scale.
constexpr std::uint64_t kBoneRecordMinimum = 4 + 4 + 12 + 16;
constexpr std::uint64_t kBoneScaleBytes = 12;

struct BoneRecord
{
    String name;
    std::int32_t parent = -1;
    Vector3 position;
    Quaternion orientation;
    Vector3 scale{1.0f, 1.0f, 1.0f};
};

BoneRecord readBoneRecord(AnimStreamReader& reader, bool hasScale)
{
    BoneRecord record;
    record.name = reader.name();
    record.parent = reader.i32();
    record.position = reader.vector3();
    record.orientation = reader.quaternion();
    if (hasScale)
        record.scale = reader.vector3();
    return record;
}
}

bool Skeleton::parseSkeletonStream()
{
    if (m_pStream == nullptr)
        return false;
    if (m_pStream->size() < kSkeletonHeaderBytes)
    {
        noticeLoadError("Error skel file: %s, length: %u", getName().c_str(), unsigned(m_pStream->size()));
        return false;
    }
    AnimStreamReader reader(*m_pStream);
    const auto version = reader.i32();
    if (version < 1 || version > 3)
    {
        noticeLoadError("Error skel file: %s, version: %d", getName().c_str(), version);
        return false;
    }
    const bool hasScale = version == 3;
    const std::uint64_t recordBytes = kBoneRecordMinimum + (hasScale ? kBoneScaleBytes : 0);

    const std::uint32_t firstCount = reader.u32();
    const std::uint32_t dummyTail = version >= 2 ? reader.u32() : 0;
    if (dummyTail > firstCount)
        throw std::runtime_error("more dummies than bones");
    reader.requireRecords(firstCount, recordBytes);
    m_nDummyTail = static_cast<std::int32_t>(dummyTail);
    for (std::uint32_t i = 0; i < firstCount; ++i)
    {
        const BoneRecord record = readBoneRecord(reader, hasScale);
        const bool dummy = i >= firstCount - dummyTail;
        createBone(record.parent, record.name, record.orientation, record.position, record.scale, dummy, false);
    }
    const std::uint32_t secondCount = reader.u32();
    reader.requireRecords(secondCount, recordBytes);
    for (std::uint32_t i = 0; i < secondCount; ++i)
    {
        const BoneRecord record = readBoneRecord(reader, hasScale);
        createBone(record.parent, record.name, record.orientation, record.position, record.scale, false, true);
    }
    linkParents();
    return true;
}
}
