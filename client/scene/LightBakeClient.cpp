#include "client/scene/LightBakeClient.h"

#include "engine/render/LightBakeManager.h"

namespace QUADRON
{
void LightBakeClient::reportPartBounds()
{
    ZEPH::LightBakeManager* manager = ZEPH::LightBakeManager::Instance();
    if (manager == nullptr || !m_source)
        return;
    m_source([manager](std::uint64_t id, const ZEPH::Box& box) { manager->updateBounds(id, box); });
}
}
