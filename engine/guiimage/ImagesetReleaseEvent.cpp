/*
 * Passes a set to the imageset manager for release when the event is answered, or just forgets it
 * without a manager.
 */
#include "engine/guiimage/ImagesetReleaseEvent.h"

#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"

namespace ZEPH
{
bool ImagesetReleaseEvent::RespondEvent()
{
    if (GUIImagesetManager* manager = GUIImagesetManager::Instance(); manager != nullptr && m_pImageset != nullptr)
        manager->releaseResource(m_pImageset, true);
    m_pImageset = nullptr;
    return true;
}
}
