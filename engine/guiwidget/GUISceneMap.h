#pragma once

#include "engine/gui/GUIString.h"
#include "engine/guiwidget/GUIWindowRef.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/math/Vector2.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ZEPH
{
// A minimap: a large map image inside this clipping window that the finger pans, icons placed
// on it at world positions, and a tap turned back into a world position for scripts. World
// units become map pixels by the scale; the map image's pixel size is the world size times it.
class GUISceneMap : public GUIWindow
{
public:
    static constexpr std::size_t MaxIcons = 100;

    struct IconInfo
    {
        Vector2 position;
        GUIString imageName;
        Vector2 size;
    };

    GUISceneMap(const GUIWindowType& type, const GUIString& name);
    ~GUISceneMap() override = default;

    void UpdateSelf(std::uint32_t elapsed) override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool TouchMove(const Vector2& position, std::uint64_t touchId) override;

    // Destroys the map image with its icon windows and makes them anew.
    void ResetAllWindow();
    // A world size that is not positive is refused with an error.
    void InitSceneMap(const GUIString& imageName, float worldWidth, float worldHeight, const Vector2& centre);
    void SetCenterPostion(const Vector2& point);
    // A scale that is not positive is refused with an error.
    void SetScale(float scaleX, float scaleY);
    void SetIcon(const Vector2& position, const GUIString& imageName, const Vector2& size);
    // The icon windows keep their last image and place.
    void ClearAllIcon() { m_icons.clear(); }
    const Vector2& GetTargetPosition() const { return m_targetPosition; }

    GUIWindow* GetMapImage() const { return m_mapImage.get(); }
    GUIWindow* GetIconWindow(std::size_t index) const
    {
        return index < m_iconWindows.size() ? m_iconWindows[index].get() : nullptr;
    }
    Vector2 GetMapSize() const { return m_mapSize; }

private:
    void ResizeMap();
    // The map's place with its edges kept at or beyond the window's.
    void PlaceMap(Vector2 position);

    Vector2 m_worldSize{256.0f, 256.0f};
    Vector2 m_scale{1.0f, 1.0f};
    Vector2 m_mapSize{256.0f, 256.0f};
    Vector2 m_centreRatio{0.5f, 0.5f};
    GUIWindowRef m_mapImage;
    std::vector<GUIWindowRef> m_iconWindows;
    std::vector<IconInfo> m_icons;
    Vector2 m_lastTouch{0.0f, 0.0f};
    Vector2 m_targetPosition{0.0f, 0.0f};
    bool m_bMoved = false;
};
}
