#pragma once
// A posed skeleton for skinned-entity tests: a blender whose pose the test writes, and meshes
// built in code, skinned (merged layout, version 3) or older (no palette).
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Skeleton.h"
#include "engine/image/PixelFormat.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/SubMesh.h"
#include "engine/stream/DataStream.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <memory>
#include <vector>

namespace SkinedEntityTestSupport
{
// The blender's pose as the test sets it; a state only while `playing`.
class PoseBlender : public ZEPH::AnimBlender
{
public:
    explicit PoseBlender(ZEPH::Skeleton* skeleton)
        : AnimBlender(skeleton), matrices(std::size_t(skeleton->getBoneCount())),
          orientations(matrices.size()), positions(matrices.size(), ZEPH::Vector3(0, 0, 0))
    {
    }
    ZEPH::AnimState* getMainState() const override { return playing ? const_cast<ZEPH::AnimState*>(&state) : nullptr; }
    const ZEPH::Matrix4* getBoneMatrix(std::int32_t i) const override
    {
        return i >= 0 && std::size_t(i) < matrices.size() ? &matrices[std::size_t(i)] : nullptr;
    }
    const ZEPH::Quaternion* getBoneOrientation(std::int32_t i) const override
    {
        return i >= 0 && std::size_t(i) < orientations.size() ? &orientations[std::size_t(i)] : nullptr;
    }
    const ZEPH::Vector3* getBonePosition(std::int32_t i) const override
    {
        return i >= 0 && std::size_t(i) < positions.size() ? &positions[std::size_t(i)] : nullptr;
    }
    // Bone i turned by q and moved by t, as a row-vector matrix and as its parts.
    void pose(std::size_t i, const glm::quat& q, const glm::vec3& t)
    {
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(q);
        std::memcpy(matrices[i].m, glm::value_ptr(m), 64);
        orientations[i].w = q.w;
        orientations[i].x = q.x;
        orientations[i].y = q.y;
        orientations[i].z = q.z;
        positions[i] = ZEPH::Vector3(t.x, t.y, t.z);
    }
    glm::mat4 glmMatrix(std::size_t i) const { return glm::make_mat4(matrices[i].m); }

    bool playing = true;
    ZEPH::AnimState state{nullptr};
    std::vector<ZEPH::Matrix4> matrices;
    std::vector<ZEPH::Quaternion> orientations;
    std::vector<ZEPH::Vector3> positions;
};

inline std::unique_ptr<ZEPH::Skeleton> makeSkeleton(std::int32_t bones)
{
    auto skeleton = std::make_unique<ZEPH::Skeleton>("test.skel", ZEPH::Resource::Automatic);
    for (std::int32_t i = 0; i < bones; ++i)
        skeleton->createBone(i - 1, ("b" + std::to_string(i)).c_str(), ZEPH::Quaternion(), ZEPH::Vector3(0, 0, 0),
                             ZEPH::Vector3(1, 1, 1), false, false);
    return skeleton;
}

// One vertex of the merged layout the tests skin.
struct SkinVertex
{
    float position[3];
    float normal[3];
    float uv[3];
    std::uint8_t indices[4];
    float weights[3];
};
static_assert(sizeof(SkinVertex) == 52);

// A version-3 mesh of one sub-mesh with these vertices and palette.
inline std::unique_ptr<ZEPH::SkinnedMesh> makeSkin(const std::vector<SkinVertex>& vertices,
                                                   const std::vector<std::uint32_t>& palette)
{
    auto mesh = std::make_unique<ZEPH::SkinnedMesh>("skin.skin");
    ZEPH::SkinnedMesh empty("empty.skin");
    mesh->appendStaticMesh(&empty, 0, {});
    ZEPH::SubMesh& subMesh = *mesh->getSubMesh(0);
    subMesh.allocate(52, std::uint32_t(vertices.size()), 2, 0);
    std::memcpy(subMesh.vertexData(), vertices.data(), vertices.size() * 52);
    subMesh.m_bonePalette.assign(palette.begin(), palette.end());
    return mesh;
}

// The same vertices in a mesh older than version 3: indices name skeleton bones.
inline std::unique_ptr<ZEPH::SkinnedMesh> makeOldSkin(const std::vector<SkinVertex>& vertices)
{
    auto mesh = std::make_unique<ZEPH::SkinnedMesh>("old.skin");
    auto* subMesh = new ZEPH::SubMesh(mesh.get());
    subMesh->addElement(0, ZEPH::PF_RGB32_FLOAT);
    subMesh->addElement(1, ZEPH::PF_RGB32_FLOAT);
    subMesh->addElement(4, ZEPH::PF_RGB32_FLOAT);
    subMesh->addElement(9, ZEPH::PF_RGBA8_UINT);
    subMesh->addElement(10, ZEPH::PF_RGB32_FLOAT);
    subMesh->m_bHasNormal = true;
    subMesh->allocate(52, std::uint32_t(vertices.size()), 2, 0);
    std::memcpy(subMesh->vertexData(), vertices.data(), vertices.size() * 52);
    mesh->adoptSubMesh(subMesh);
    return mesh;
}
}
