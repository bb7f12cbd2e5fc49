/*
 * Builds a bone and its rest matrix from the transform it is given, and throws before a bone
 * without a skeleton or with a taken id can exist.
 */
#include "engine/animation/Bone.h"

#include "engine/animation/Skeleton.h"
#include "engine/exception/Exception.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{
Matrix4 boneRestMatrix(const Quaternion& orientation, const Vector3& position, const Vector3& scale)
{
    Matrix4 scaling;
    scaling.makeScale(scale);
    Matrix4 rotation;
    rotation.fromQuaternion(orientation);
    Matrix4 rest = scaling * rotation;
    // The translation is added after scale and rotation are combined, so the position itself is
    // neither scaled nor turned.
    rest.setTranslation(rest.getTranslation() + position);
    return rest;
}

// Runs while m_pSkeleton is initialised, so a null skeleton throws before the constructor body
// calls getBoneById() on it.
Skeleton* requireSkeleton(Skeleton* skeleton)
{
    if (skeleton == nullptr)
        __ZephThrowException("Skeleton is NULL.", __FILE__, __LINE__);
    return skeleton;
}
}

Bone::Bone(Skeleton* skeleton, std::int32_t id, std::int32_t parentId, const String& name,
           const Quaternion& orientation, const Vector3& position, const Vector3& scale, bool dummy, bool copyParent)
    : m_pSkeleton(requireSkeleton(skeleton))
    , m_nId(id)
    , m_nParentId(parentId)
    , m_name(name)
    , m_bDummy(dummy)
    , m_bCopyParent(copyParent)
    , m_orientation(orientation)
    , m_position(position)
    , m_scale(scale)
    , m_restMatrix(boneRestMatrix(orientation, position, scale))
{
    // createBone() passes the current bone count, one past the last index, so its ids find no bone
    // here.
    if (skeleton->getBoneById(id) != nullptr)
        __ZephThrowException(StringUtil::Format("The Bone [%d] is already exist.", id), __FILE__, __LINE__);
}
}
