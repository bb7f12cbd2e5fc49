/*
 * Keeps the global instance pointer in step with construction and destruction.
 */
#include "engine/render/LightBakeManager.h"

namespace ZEPH
{
LightBakeManager::LightBakeManager() { s_pInstance = this; }

LightBakeManager::~LightBakeManager()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}
}
