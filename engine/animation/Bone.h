#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class Skeleton;

// One bone of a skeleton, with its rest transform. Nothing composes parents: an ordinary bone
// rests in model space, a dummy rests relative to its parent. The rest matrix is scale, then
// rotation, then translation, for row vectors.
class Bone : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    using BoneList = std::vector<Bone*, SA<Bone*>>;

    // Throws the engine exception without a skeleton ("Skeleton is NULL.") and for an id at
    // which the skeleton already holds a bone.
    Bone(Skeleton* skeleton, std::int32_t id, std::int32_t parentId, const String& name, const Quaternion& orientation,
         const Vector3& position, const Vector3& scale, bool dummy, bool copyParent);
    Bone(const Bone&) = delete;
    Bone& operator=(const Bone&) = delete;

    Skeleton* getSkeleton() const { return m_pSkeleton; }
    Bone* getParent() const { return m_pParent; }
    std::int32_t getId() const { return m_nId; }
    std::int32_t getParentId() const { return m_nParentId; }
    const String& getName() const { return m_name; }
    bool isDummy() const { return m_bDummy; }
    bool isUpperBody() const { return m_bUpperBody; }
    const BoneList& getChildren() const { return m_children; }
    bool isCopyParent() const { return m_bCopyParent; }
    const Quaternion& getOrientation() const { return m_orientation; }
    const Vector3& getPosition() const { return m_position; }
    const Vector3& getScale() const { return m_scale; }
    const Matrix4& getRestMatrix() const { return m_restMatrix; }

    void addChild(Bone* bone) { m_children.push_back(bone); }
    void setParent(Bone* parent) { m_pParent = parent; }
    void setUpperBody(bool upper) { m_bUpperBody = upper; }

private:
    Skeleton* m_pSkeleton;
    Bone* m_pParent = nullptr;
    std::int32_t m_nId;
    std::int32_t m_nParentId;
    String m_name;
    bool m_bDummy;
    bool m_bUpperBody = false;
    BoneList m_children;
    bool m_bCopyParent;
    Quaternion m_orientation;
    Vector3 m_position;
    Vector3 m_scale;
    Matrix4 m_restMatrix;
};
}
