#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/log/Log.h"

namespace ZEPH
{
void GUIWindow::Clone(const GUIString& namePrefix, const GUIWindow& source)
{
    // Each clone of a child would hold the source's children again, the new clone among them:
    // the copy would never end.
    if (IsAncestor(&source))
    {
        ZEPH_LOG_ERROR("GUIWindow %s: a window cannot clone its own ancestor %s", m_name.c_str(), source.m_name.c_str());
        return;
    }
    std::vector<GUIString> names;
    source.GetPropertyList(names);
    GUIString value;
    for (const GUIString& name : names)
        if (name != "WindowType" && name != "WindowName" && source.GetProperty(name, value))
            SetProperty(name, value);
    // The clone keeps the source's size in pixels, whatever it is later laid out in.
    SetAreaInternal(m_area.min, UVector2(UDim(0.0f, source.m_pixelSize.x), UDim(0.0f, source.m_pixelSize.y)), true);

    GUIWindowManager* manager = GUIWindowManager::Instance();
    if (manager == nullptr)
        return;
    // A copy: cloning into the source's own tree would change the list being walked.
    const WindowList children = source.m_children;
    for (const GUIWindow* each : children)
    {
        GUIWindow* child = manager->CreateGUIWindow(each->GetType(), namePrefix + each->GetName());
        if (child != this)
        {
            AddChild(child, -1);
            OnChildAdd();
        }
        child->Clone(namePrefix, *each);
    }
}

GUIWindow* GUIWindowManager::CloneWindow(const GUIString& namePrefix, const GUIWindow& source)
{
    GUIWindow* window = CreateGUIWindow(source.GetType(), namePrefix + source.GetName());
    window->Clone(namePrefix, source);
    return window;
}
}
