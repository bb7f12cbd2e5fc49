#include "engine/model/SkinedEntity.h"

namespace ZEPH
{
// Four rows that the skinned user-interface shader reads as its lights.
const Matrix4 SkinedEntity::LightingMatrix(0.2f, -0.5f, -0.7f, 1.0f, 0.8f, 0.8f, 0.8f, 1.0f, 0.6f, 0.6f, 0.6f, 1.0f,
                                           -0.2f, -0.5f, 0.7f, 1.0f);

void SkinedEntity::setBoneCount(std::int32_t count)
{
    m_boneRows.assign(static_cast<std::size_t>(count > 0 ? count : 0) * 3, Vector4());
    for (std::size_t bone = 0; bone < m_boneRows.size(); bone += 3)
    {
        m_boneRows[bone] = Vector4(1.0f, 0.0f, 0.0f, 0.0f);
        m_boneRows[bone + 1] = Vector4(0.0f, 1.0f, 0.0f, 0.0f);
        m_boneRows[bone + 2] = Vector4(0.0f, 0.0f, 1.0f, 0.0f);
    }
}
}
