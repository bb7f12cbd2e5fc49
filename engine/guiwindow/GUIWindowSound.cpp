// The sounds a window plays, the open and close ones behind its sound switch.
#include "engine/guiwindow/GUIWindow.h"

#include "engine/sound/SoundSystem.h"

namespace ZEPH
{
void GUIWindow::PlaySound(std::int32_t soundType)
{
    if (SoundSystem* sounds = SoundSystem::Instance())
        sounds->playEffectByType(soundType);
}

void GUIWindow::PlaySoundForWndOpen()
{
    if (m_bSoundEnable)
        PlaySound(m_wndOpenSound);
}

void GUIWindow::PlaySoundForWndClose()
{
    if (m_bSoundEnable)
        PlaySound(m_wndCloseSound);
}
}
