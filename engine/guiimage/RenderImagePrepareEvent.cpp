#include "engine/guiimage/RenderImagePrepareEvent.h"

#include "engine/guiimage/GUIImageset.h"

namespace ZEPH
{
bool RenderImagePrepareEvent::ProcessEvent()
{
    m_pImageset->prepare();
    return true;
}

// A set whose file could not be read is left unprepared: asking again every frame would read
// and log it every frame, so the event ends there too.
bool RenderImagePrepareEvent::RespondEvent()
{
    m_pImageset->load();
    return m_pImageset->isLoaded() || m_pImageset->getState() == Resource::Unloaded;
}
}
