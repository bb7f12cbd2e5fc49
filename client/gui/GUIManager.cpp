#include "client/gui/GUIManager.h"

namespace GUI
{
void GUIManager::initialize(std::int32_t first, std::int32_t second, std::int32_t third)
{
    if (!m_bUseNewUI)
        return;
    m_nInitArgs[0] = first;
    m_nInitArgs[1] = second;
    m_nInitArgs[2] = third;
    m_bInitialized = true;
}

void GUIManager::onSize(std::int32_t width, std::int32_t height)
{
    if (!m_bUseNewUI)
        return;
    m_nWidth = width;
    m_nHeight = height;
}

void GUIManager::timePulse(float milliseconds)
{
    if (m_bUseNewUI)
        m_fElapsedMs += milliseconds;
}

void GUIManager::destroy()
{
    if (m_bUseNewUI)
        m_bInitialized = false;
    // The images go with the library system.
    m_images.clear();
}

const GUIManager::TextureImage* GUIManager::findImage(const ZEPH::String& name) const
{
    const auto found = m_images.find(name);
    return found != m_images.end() ? &found->second : nullptr;
}

bool GUIManager::defineTextureImage(const ZEPH::String& name, const TextureImage& image)
{
    if (!hasLibrarySystem())
        return false;
    return m_images.emplace(name, image).second;
}
}
