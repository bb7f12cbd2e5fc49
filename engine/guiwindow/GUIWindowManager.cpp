#include "engine/guiwindow/GUIWindowManager.h"

#include "engine/gui/GUISystem.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowFactory.h"
#include "engine/log/Log.h"

#include <exception>

namespace ZEPH
{
GUIWindowManager::~GUIWindowManager()
{
    DestroyAllGUIWindows();
    CleanDeadPool();
}

GUIWindow* GUIWindowManager::CreateGUIWindow(const GUIWindowType& type, const GUIString& name)
{
    GUIWindow* window = nullptr;
    try
    {
        window = GUIWindowFactory::Instance().create(type, name);
    }
    catch (const std::exception& error)
    {
        ZEPH_LOG_WARNING("GUIWindowManager: window %s of type %s made as DefaultWindow: %s", name.c_str(), type.name,
                         error.what());
    }
    // A creator that answers nothing (a script's) counts as a failed creation too.
    if (window == nullptr)
        window = new GUIWindow(GUIWindowTypes::DefaultWindow, name);
    m_windows.insert(window);
    return window;
}

GUIWindow* GUIWindowManager::CreateGUIWindow1(const GUIString& typeName, const GUIString& name)
{
    // The registry holds each name once, so the type found by name is the first of that name.
    const GUIWindowFactory::CreatorMap& registry = GUIWindowFactory::Instance().registry();
    const auto found = registry.find(GUIWindowType(typeName.c_str()));
    return CreateGUIWindow(found != registry.end() ? found->first : GUIWindowTypes::DefaultWindow, name);
}

GUIWindow* GUIWindowManager::CreateGUIWindowById(std::uint32_t typeId, const GUIString& name)
{
    const GUIWindowType* type = GUIWindowFactory::Instance().findTypeById(typeId);
    return CreateGUIWindow(type != nullptr ? *type : GUIWindowTypes::DefaultWindow, name);
}

void GUIWindowManager::DestroyGUIWindow(GUIWindow* window)
{
    // Taken out first, so that a window reached again while its tree goes is destroyed once.
    if (m_windows.erase(window) == 0)
        return;
    window->OnDestroy();
    if (GUISystem* system = GUISystem::Instance())
        system->NotifyWindowDestroy(window);
    m_deadPool.push_back(window);
}

void GUIWindowManager::DestroyAllGUIWindows()
{
    while (!m_windows.empty())
        DestroyGUIWindow(*m_windows.begin());
}

void GUIWindowManager::ForgetFonts()
{
    for (GUIWindow* window : m_windows)
        window->ForgetFonts();
    for (GUIWindow* window : m_deadPool)
        window->ForgetFonts();
}

void GUIWindowManager::CleanDeadPool()
{
    if (m_nWalkDepth > 0)
    {
        m_bCleanDeferred = true;
        return;
    }
    m_bCleanDeferred = false;
    // A window's destructor may not make or destroy windows, so the pool is stable here.
    while (!m_deadPool.empty())
    {
        GUIWindow* last = m_deadPool.back();
        m_deadPool.pop_back();
        ++m_nDeletions;
        delete last;
    }
}

GUIWindowManager::WalkScope::WalkScope(GUIWindowManager* manager) : m_pManager(manager)
{
    if (manager != nullptr)
        ++manager->m_nWalkDepth;
}

GUIWindowManager::WalkScope::~WalkScope()
{
    if (m_pManager != nullptr && --m_pManager->m_nWalkDepth == 0 && m_pManager->m_bCleanDeferred)
        m_pManager->CleanDeadPool();
}
}
