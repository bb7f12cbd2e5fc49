/*
 * Answers a GUI manager's questions about a scene UI from plain public members that a test can set
 * directly. A resize call appends "size " and the name to a vector the caller owns, so several
 * doubles given the same vector record the order in which they were reached. The layout window and
 * its context start as null and are held as bare pointers: whoever creates them also has to
 * destroy them.
 */
#pragma once

#include "client/gui/RegisteredSceneUI.h"

#include <string>
#include <utility>
#include <vector>

namespace GUITest
{
// A scene UI as the GUI manager sees it, noting its resizes in a shared list.
class SceneUIDouble : public GUI::RegisteredSceneUI
{
public:
    SceneUIDouble(std::vector<std::string>& calls, std::string name, ZEPH::Vector3 position = ZEPH::Vector3::ZERO,
                  bool top = false, bool visible = true)
        : m_calls(calls), m_name(std::move(name)), m_position(position), m_bTop(top), m_bVisible(visible)
    {
    }

    CEGUI::Window* getLayoutWindow() const override { return m_pLayout; }
    void setLayoutWindow(CEGUI::Window* window) override { m_pLayout = window; }
    CEGUI::GUIContext* getLayoutContext() const override { return m_pContext; }
    float getWorldWidth() const override { return 1.0f; }
    float getWorldHeight() const override { return 1.0f; }
    ZEPH::Matrix4 getUIWorldMatrix() const override { return m_world; }
    ZEPH::Vector3 getUIWorldPosition() const override { return m_position; }
    bool isVisibleToCamera(ZEPH::Camera*) const override { return m_bVisible; }
    void onUISize() override { m_calls.push_back("size " + m_name); }
    void render() override {}
    bool getIsTop() const override { return m_bTop; }
    const ZEPH::String& getLayoutFile() const override { return m_layoutFile; }

    // A reference, so the vector has to be declared before the doubles that write to it and
    // outlive them.
    std::vector<std::string>& m_calls;
    std::string m_name;
    ZEPH::Vector3 m_position;
    bool m_bTop;
    bool m_bVisible;
    CEGUI::Window* m_pLayout = nullptr;
    CEGUI::GUIContext* m_pContext = nullptr;
    ZEPH::Matrix4 m_world = ZEPH::Matrix4::IDENTITY;
    ZEPH::String m_layoutFile;
};
}
