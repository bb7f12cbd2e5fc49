/*
 * Turns the blender's pose into the bone rows that the skinning shaders read. Attaching a skeleton
 * sizes the rows, one block of three per bone and then per dummy, and setting the meshes sizes a
 * palette for each sub-mesh of a version-3 or later mesh. Each frame refreshBoneRows has to come
 * before updateSubMeshPalettes, because the palettes are copied from the rows. Materials bind
 * whichever array getSubMeshBoneRows returns, and a resize invalidates those pointers.
 */
#include "engine/model/SkinedEntity.h"

#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimKeyFrame.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Skeleton.h"
#include "engine/model/Mesh.h"
#include "engine/model/SkinedEvent.h"
#include "engine/model/SubMesh.h"
#include "engine/render/GPUBuffer.h"
// The skeleton's stream is reset inline in its header.
#include "engine/stream/DataStream.h"

#include <xmmintrin.h>

namespace ZEPH
{
namespace
{
// The fourth row of an affine transform, (0, 0, 0, 1), is implied and not stored.
void writeIdentityBlock(Vector4* rows)
{
    rows[0] = Vector4(1.0f, 0.0f, 0.0f, 0.0f);
    rows[1] = Vector4(0.0f, 1.0f, 0.0f, 0.0f);
    rows[2] = Vector4(0.0f, 0.0f, 1.0f, 0.0f);
}

// The first three columns of a row-vector matrix as rows: every bone of every skin, every frame,
// so one transposition in registers rather than twelve gathered floats.
void writeMatrixBlock(Vector4* rows, const Matrix4& matrix)
{
    // Unaligned loads and stores, so neither the matrix nor the rows need 16-byte alignment. A
    // translation of (5, 6, 7) in m[12] to m[14] ends up as the w of rows 0, 1 and 2; the fourth
    // column is dropped.
    __m128 r0 = _mm_loadu_ps(matrix.m);
    __m128 r1 = _mm_loadu_ps(matrix.m + 4);
    __m128 r2 = _mm_loadu_ps(matrix.m + 8);
    __m128 r3 = _mm_loadu_ps(matrix.m + 12);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(&rows[0].x, r0);
    _mm_storeu_ps(&rows[1].x, r1);
    _mm_storeu_ps(&rows[2].x, r2);
}

// Expects a unit quaternion. With q = (0, 0, 0.7071, 0.7071), a quarter turn about z, (1, 0, 0)
// becomes (0, 1, 0).
Vector3 rotate(const Quaternion& q, const Vector3& v)
{
    // v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 uv(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const Vector3 uuv(u.y * uv.z - u.z * uv.y, u.z * uv.x - u.x * uv.z, u.x * uv.y - u.y * uv.x);
    return Vector3(v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y),
                   v.z + 2.0f * (q.w * uv.z + uuv.z));
}

// The product applies b first and then a, so a parent's rotation goes on the left.
Quaternion multiply(const Quaternion& a, const Quaternion& b)
{
    Quaternion q;
    q.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    q.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    q.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    q.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    return q;
}

// Produces the same layout as writeMatrixBlock, translation in w, from a unit quaternion and
// without scale.
void writeRigidBlock(Vector4* rows, const Quaternion& q, const Vector3& t)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    rows[0] = Vector4(1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y), t.x);
    rows[1] = Vector4(2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x), t.y);
    rows[2] = Vector4(2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y), t.z);
}
}

// Four rows that the skinned user-interface shader reads as its lights.
const Matrix4 SkinedEntity::LightingMatrix(0.2f, -0.5f, -0.7f, 1.0f, 0.8f, 0.8f, 0.8f, 1.0f, 0.6f, 0.6f, 0.6f, 1.0f,
                                           -0.2f, -0.5f, 0.7f, 1.0f);

SkinedEntity::~SkinedEntity()
{
    // Comes first because the calc thread may still be blending into the arrays released below.
    // Called from a destructor, it does not reach an override in a derived class.
    stopAsyncSkinning();
    releaseSkinGhosts();
    releaseCpuBuffers();
}

void SkinedEntity::setBoneCount(std::int32_t count)
{
    // A negative count empties the array. Any earlier pose is lost until the next refreshBoneRows.
    m_boneRows.assign(static_cast<std::size_t>(count > 0 ? count : 0) * 3, Vector4());
    for (std::size_t bone = 0; bone < m_boneRows.size(); bone += 3)
        writeIdentityBlock(&m_boneRows[bone]);
}

void SkinedEntity::setSkeleton(Skeleton* skeleton)
{
    if (skeleton == nullptr)
        return;
    m_pSkeleton = skeleton;
    // CPU skinning reads the blender's matrices directly.
    if (m_bCpuSkinning)
        return;
    // Dummies are counted after the bones; refreshBoneRows relies on that order to tell them apart
    // by index.
    setBoneCount(skeleton->getBoneCount() + skeleton->getDummyCount());
}

void SkinedEntity::setSkinMeshes(Mesh* main, Mesh* lod1, Mesh* lod2)
{
    setMeshes(main, lod1, lod2);
    // Cleared before the version test, so changing to an older mesh leaves no stale palettes. Only
    // the main mesh gets palettes, and their zeroed rows send every vertex to the origin until
    // they are first filled.
    m_subMeshPalettes.clear();
    if (m_pMesh == nullptr || m_pMesh->getVersion() < 3)
        return;
    m_subMeshPalettes.resize(m_pMesh->getSubMeshCount());
    for (std::size_t i = 0; i < m_subMeshPalettes.size(); ++i)
        m_subMeshPalettes[i].assign(m_pMesh->getSubMesh(std::int32_t(i))->m_bonePalette.size() * 3, Vector4());
}

// Also false with no rows, as when CPU skinning was on before the skeleton was set. With 40 blocks
// the highest valid entry is 39.
bool SkinedEntity::isSkeletonCompatible() const
{
    if (m_pMesh == nullptr || m_boneRows.empty() || m_pMesh->getVersion() < 3)
        return false;
    const auto bones = std::uint32_t(getBoneCount());
    for (const SubMesh* subMesh : m_pMesh->getSubMeshes())
        for (std::uint32_t entry : subMesh->m_bonePalette)
            if (entry >= bones)
                return false;
    return true;
}

const Vector4* SkinedEntity::getSubMeshBoneRows(std::size_t subMesh) const
{
    // A newer mesh never falls back to the full rows, since their order is the skeleton's and not
    // the palette's.
    if (m_pMesh != nullptr && m_pMesh->getVersion() >= 3)
        return subMesh < m_subMeshPalettes.size() && !m_subMeshPalettes[subMesh].empty()
                   ? m_subMeshPalettes[subMesh].data()
                   : nullptr;
    return m_boneRows.empty() ? nullptr : m_boneRows.data();
}

std::int32_t SkinedEntity::getSubMeshBoneRowCount(std::size_t subMesh) const
{
    if (m_pMesh != nullptr && m_pMesh->getVersion() >= 3)
        return subMesh < m_subMeshPalettes.size() ? std::int32_t(m_subMeshPalettes[subMesh].size()) : 0;
    return std::int32_t(m_boneRows.size());
}

bool SkinedEntity::hasCurrentState() const
{
    return m_pAnimBlender != nullptr && m_pAnimBlender->getMainState() != nullptr;
}

void SkinedEntity::refreshBoneRows()
{
    if (m_pSkeleton == nullptr || m_pAnimBlender == nullptr)
        return;
    const std::size_t blocks = m_boneRows.size() / 3;
    const auto bones = std::size_t(m_pSkeleton->getBoneCount());
    const Skeleton::BoneList& entries = m_pSkeleton->getBones();
    for (std::size_t i = 0; i < blocks; ++i)
    {
        Vector4* rows = &m_boneRows[i * 3];
        if (i < bones)
        {
            // A bone without a pose keeps the rows it had.
            if (const Matrix4* posed = m_pAnimBlender->getBoneMatrix(std::int32_t(i)))
                writeMatrixBlock(rows, *posed);
            continue;
        }
        if (i >= entries.size())
            continue;
        // A dummy rides on its parent's pose, placed by the parent's rest transform and offset
        // by its own.
        const Bone& dummy = *entries[i];
        const Bone* parent = m_pSkeleton->getBoneById(dummy.getParentId());
        const Quaternion* qP = m_pAnimBlender->getBoneOrientation(dummy.getParentId());
        const Vector3* tP = m_pAnimBlender->getBonePosition(dummy.getParentId());
        if (parent == nullptr || qP == nullptr || tP == nullptr)
            continue;
        // The pose acts as a motion applied on top of the parent's rest transform. With no
        // rotations, a pose position of (0, 1, 0), a parent rest position of (0, 10, 0) and a
        // dummy offset of (0, 2, 0) give (0, 13, 0).
        const Quaternion qPL = multiply(*qP, parent->getOrientation());
        const Quaternion q = multiply(qPL, dummy.getOrientation());
        const Vector3 t = *tP + rotate(*qP, parent->getPosition()) + rotate(qPL, dummy.getPosition());
        writeRigidBlock(rows, q, t);
    }
}

void SkinedEntity::updateSubMeshPalettes()
{
    if (m_pMesh == nullptr || m_pMesh->getVersion() < 3)
        return;
    const auto bones = std::uint32_t(getBoneCount());
    // Bounded by both counts, so a mesh whose sub-meshes have changed since the palettes were
    // sized is not read or written past either end.
    for (std::size_t i = 0; i < m_subMeshPalettes.size() && i < m_pMesh->getSubMeshCount(); ++i)
    {
        RowArray& palette = m_subMeshPalettes[i];
        const auto& entries = m_pMesh->getSubMesh(std::int32_t(i))->m_bonePalette;
        for (std::size_t e = 0; e < entries.size() && e * 3 < palette.size(); ++e)
            if (entries[e] < bones)
                for (std::size_t k = 0; k < 3; ++k)
                    palette[e * 3 + k] = m_boneRows[std::size_t(entries[e]) * 3 + k];
    }
}

void SkinedEntity::setPaletteBoneMatrix(std::size_t subMesh, std::size_t entry, const Matrix4& matrix)
{
    // With 36 rows, entry 11 is the last one accepted; others are ignored silently. The next
    // updateSubMeshPalettes overwrites the block if its palette entry names a valid bone.
    if (subMesh < m_subMeshPalettes.size() && (entry + 1) * 3 <= m_subMeshPalettes[subMesh].size())
        writeMatrixBlock(&m_subMeshPalettes[subMesh][entry * 3], matrix);
}

Box SkinedEntity::getAnimatedBoundingBox() const
{
    // Works on a copy, so the mesh's own box does not grow with the animation. Without a playing
    // state or a key frame the result is the mesh's box unchanged.
    Box box = m_pMesh != nullptr ? m_pMesh->getBox() : Box();
    if (hasCurrentState())
        if (const AABBKeyFrame* frame = m_pAnimBlender->getMainState()->getCurrentKeyFrame())
            box.merge(frame->getBox());
    return box;
}
}
