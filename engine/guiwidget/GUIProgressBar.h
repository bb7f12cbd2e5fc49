#pragma once

#include "engine/guiimage/GUIRenderImage.h"
#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
// A value from 0 to 1 shown as a back image, the progress image revealed up to the value and a
// knob image centred at the value's end; along y when vertical, from the far side when reversed.
class GUIProgressBar : public GUIWindow
{
public:
    using GUIWindow::GUIWindow;
    ~GUIProgressBar() override = default;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void DrawSelf() override;
    void OnVisibilityChanged() override;

    // A negative value is ignored; a value past 1 gives 1.
    void SetProgress(float value);
    float GetProgress() const { return m_fProgress; }
    void SetBackImage(const GUIString& name) { m_backImage.SetImageName(name); }
    void SetProgressImage(const GUIString& name) { m_progressImage.SetImageName(name); }
    void SetHeaderImage(const GUIString& name) { m_headerImage.SetImageName(name); }
    bool IsVertical() const { return m_bVertical; }
    bool IsDirectionReverse() const { return m_bDirectionReverse; }

protected:
    // The knob's rectangle on the area at the current value, the header image's size.
    Rect KnobRect(const Rect& area) const;

private:
    GUIRenderImage m_backImage;
    GUIRenderImage m_progressImage;
    GUIRenderImage m_headerImage;
    float m_fProgress = 1.0f;
    bool m_bVertical = false;
    bool m_bDirectionReverse = false;
};
}
