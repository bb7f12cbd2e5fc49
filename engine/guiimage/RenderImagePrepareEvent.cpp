#include "engine/guiimage/RenderImagePrepareEvent.h"

#include "engine/guiimage/GUIImageset.h"

namespace ZEPH
{
bool RenderImagePrepareEvent::ProcessEvent()
{
    m_pImageset->prepare();
    return true;
}

bool RenderImagePrepareEvent::RespondEvent()
{
    m_pImageset->load();
    return m_pImageset->isLoaded();
}
}
