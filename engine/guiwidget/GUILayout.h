#pragma once

#include "engine/guiimage/GUIRenderImage.h"
#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
// A panel with a back image that stacks its visible children top to bottom when asked.
class GUILayout : public GUIWindow
{
public:
    using GUIWindow::GUIWindow;
    ~GUILayout() override = default;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void DrawSelf() override;
    void OnVisibilityChanged() override;

    // The visible children one under the other, the panel as wide as the widest and as tall as
    // all of them; a panel they already fit exactly is left as it is.
    void LayoutChild();
    void SetBackImage(const GUIString& name) { m_backImage.SetImageName(name); }
    void SetMirroredWrappingType(std::int32_t type) { m_mirroredWrapping = type; }
    const GUIRenderImage& GetBackImage() const { return m_backImage; }

private:
    GUIRenderImage m_backImage;
    std::int32_t m_mirroredWrapping = 0;
};
}
