#pragma once

#include "engine/guiimage/GUIRenderImage.h"
#include "engine/guiwidget/GUIAnimate.h"
#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
// A window that plays one of the manager's animations, chosen by id, at its own position: its
// alpha follows the frames' fade. Stops on the last frame unless the animation loops.
class GUIAnimateWindow : public GUIWindow
{
public:
    GUIAnimateWindow(const GUIWindowType& type, const GUIString& name);
    ~GUIAnimateWindow() override;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void DrawSelf() override;
    void OnVisibilityChanged() override;

    // The window's image is cleared first when the id changes; the play position stays.
    void SetAnimateID(std::int32_t id);
    std::int32_t GetAnimateID() const { return m_animateId; }
    // From the first frame.
    void play();
    // Where it is: "Play" true goes on from there.
    void pause() { m_state.playing = false; }
    const GUIAnimatePlayState& GetPlayState() const { return m_state; }
    const GUIRenderImage& GetRenderImage() const { return m_renderer; }

private:
    std::int32_t m_animateId = -1;
    GUIAnimatePlayState m_state;
    GUIRenderImage m_renderer;
};
}
