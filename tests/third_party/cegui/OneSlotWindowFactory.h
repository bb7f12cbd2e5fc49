#pragma once

#include <CEGUI/Window.h>
#include <CEGUI/WindowFactory.h>

#include <new>

// Makes its windows of type "Test/OneSlot" in one fixed slot, so that a window made after
// another's final destruction takes the same address, as the allocator may do at any time.
class OneSlotWindowFactory final : public CEGUI::WindowFactory
{
public:
    OneSlotWindowFactory() : WindowFactory("Test/OneSlot") {}
    CEGUI::Window* createWindow(const CEGUI::String& name) override { return new (m_slot) CEGUI::Window(d_type, name); }
    void destroyWindow(CEGUI::Window* window) override { window->~Window(); }

private:
    alignas(CEGUI::Window) unsigned char m_slot[sizeof(CEGUI::Window)];
};
