#include "engine/model/ModelEntity.h"

namespace ZEPH
{
ModelEntity::~ModelEntity()
{
    // The material may outlive the entity through other holders.
    if (m_material && m_material->getModelEntity() == this)
        m_material->setModelEntity(nullptr);
}

void ModelEntity::setMaterial(const Ref<Material>& material)
{
    m_material = material;
    if (!m_material)
        return;
    m_material->renderType = m_nRenderType;
    m_material->setModelEntity(this);
}

void ModelEntity::setRenderType(std::int32_t type)
{
    m_nRenderType = type;
    if (m_material)
        m_material->renderType = type;
}
}
