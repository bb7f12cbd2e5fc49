#pragma once

#include "engine/animation/Bone.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/animation/StreamResource.h"

#include <cstdint>
#include <map>

namespace ZEPH
{
// The bone hierarchy of skinned models and actors, read from a skeleton stream (layout in
// SkeletonStream.cpp). Bone ids are stream order: dummies and second-section bones take ids
// after the first section's earlier bones. The skeleton owns its bones; once loaded it is only
// read, by blenders on the main and calc threads.
class Skeleton : public StreamResource
{
public:
    using BoneList = Bone::BoneList;
    using BoneNameMap = std::map<String, Bone*, std::less<String>, SA<std::pair<const String, Bone*>>>;

    Skeleton(const String& name, std::int32_t kind);
    ~Skeleton() override;

    // A new bone with the next id; the first bone of a name is the one its name finds.
    virtual Bone* createBone(std::int32_t parentId, const String& name, const Quaternion& orientation,
                             const Vector3& position, const Vector3& scale, bool dummy, bool copyParent);
    // Reads the open stream into bones; true when they were read. A stream that ends early or
    // whose counts cannot fit throws std::runtime_error; the callers below catch it.
    virtual bool parseSkeletonStream();

    Bone* getBone(const String& name) const;
    // Null outside the bones.
    Bone* getBoneById(std::int32_t id) const;
    const BoneList& getBones() const { return m_bones; }
    std::int32_t getNumBones() const { return static_cast<std::int32_t>(m_bones.size()); }
    // Bones that are not dummies: the pose size of a blender.
    std::int32_t getBoneCount() const { return m_nBoneCount; }
    std::int32_t getDummyCount() const { return m_nDummyCount; }
    std::int32_t getDummyTail() const { return m_nDummyTail; }
    Bone* getRootBone() const { return m_pRootBone; }
    std::int32_t getUpperRootBone() const { return m_nUpperRootBone; }
    std::int32_t getUpperRootParentBone() const { return m_nUpperRootParentBone; }

    // Marks the named bone and everything below it as upper body; an unknown name clears every
    // mark and keeps the root id.
    void setUpperRootBone(const String& name);
    void setUpperRootParentBone(const String& name);
    // The same for a bone already found; a bone not of this skeleton changes nothing.
    void setUpperRootBone(const Bone& root);
    void setUpperRootParentBone(const Bone& bone);

protected:
    bool loadImpl() override { return true; }
    void unloadImpl() override;
    std::uint64_t calculateSize() const override;

    // Unloads, parses and, on a throw, unloads again with the "parse failed" line.
    bool parseGuarded() override;

private:
    void deleteBones();
    void linkParents();

    BoneList m_bones;
    BoneNameMap m_bonesByName;
    std::int32_t m_nBoneCount = 0;
    std::int32_t m_nUpperRootBone = 0;
    std::int32_t m_nUpperRootParentBone = 0;
    std::int32_t m_nDummyCount = 0;
    Bone* m_pRootBone = nullptr;
    // The bone whose tree the upper-body marks were walked from; null once bones or links change.
    const Bone* m_pMarkedUpperRoot = nullptr;
    std::int32_t m_nDummyTail = 0;
};
}
