#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"
#include "engine/memory/StlAllocator.h"
#include "engine/model/ModelEntity.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
// A model entity drawn with a skeleton: its bone matrices as three vec4 rows per bone, which the
// skin material uploads straight from here, or vertices transformed on the CPU.
class SkinedEntity : public ModelEntity
{
public:
    // The fixed lighting of user-interface actors that the skin material binds as "litParam".
    static const Matrix4 LightingMatrix;

    using ModelEntity::ModelEntity;

    // Resizes the rows to three a bone, each bone the identity; the rows move, so materials
    // bound to them are set up again afterwards.
    void setBoneCount(std::int32_t count);
    std::int32_t getBoneCount() const { return static_cast<std::int32_t>(m_boneRows.size() / 3); }
    Vector4* getBoneRows() { return m_boneRows.data(); }
    void setCpuSkinning(bool on) { m_bCpuSkinning = on; }
    bool getCpuSkinning() const { return m_bCpuSkinning; }

private:
    std::vector<Vector4, SA<Vector4>> m_boneRows;
    bool m_bCpuSkinning = false;
};
}
