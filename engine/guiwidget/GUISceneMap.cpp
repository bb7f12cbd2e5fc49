/*
 * Shows a pannable map image with a fixed pool of icon windows on it, converting between world
 * units and map pixels by the ratio of map size to world size. InitSceneMap builds the windows,
 * sizes the map and centres it; SetIcon only records icons, which UpdateSelf lays onto the pool.
 * Panning and centring both go through PlaceMap, which holds the map to the window's edges. A
 * touch that never moved is turned into a world position on release.
 */
#include "engine/guiwidget/GUISceneMap.h"

#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace ZEPH
{
namespace
{
GUIWindow* makeImage(GUIWindowManager& manager, GUIWindow& parent, const GUIString& name)
{
    GUIWindow* image = manager.CreateGUIWindow(GUIWindowTypes::StaticImage, name);
    parent.AddChildWindow(image, GUIString(), -1);
    // Touches are left to the scene map, whose own handlers pan and pick.
    image->SetTouchable(false);
    return image;
}

void setImageOf(GUIWindow& window, const GUIString& name)
{
    if (auto* image = dynamic_cast<GUIStaticImage*>(&window))
        image->SetImage(name);
}
}

GUISceneMap::GUISceneMap(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
{
    // The map image is usually larger than this window and would otherwise show outside it.
    SetClipChild(true);
}

void GUISceneMap::ResetAllWindow()
{
    GUIWindowManager* manager = GUIWindowManager::Instance();
    if (manager == nullptr)
        return;
    // Each once: an icon window a script moved elsewhere goes too, and the manager skips the
    // windows gone already.
    for (const GUIWindowRef& icon : m_iconWindows)
        if (GUIWindow* window = icon.get())
            manager->DestroyGUIWindow(window);
    if (GUIWindow* previous = m_mapImage.get())
        manager->DestroyGUIWindow(previous);
    // The recorded icons in m_icons stay, so the next update puts them on the new windows.
    m_iconWindows.clear();
    GUIWindow* map = makeImage(*manager, *this, GetName() + "_sceneMap");
    m_mapImage.reset(map);
    m_iconWindows.reserve(MaxIcons);
    char suffix[32];
    for (std::size_t i = 0; i < MaxIcons; ++i)
    {
        std::snprintf(suffix, sizeof(suffix), "_sceneMap_%zu", i);
        // Icon windows are children of the map image, so they move with it when it is panned.
        m_iconWindows.emplace_back(makeImage(*manager, *map, GetName() + suffix));
    }
}

void GUISceneMap::InitSceneMap(const GUIString& imageName, float worldWidth, float worldHeight, const Vector2& centre)
{
    // Written as negated comparisons so that NaN is refused too. The world size is a divisor in
    // the centring, icon and tap conversions.
    if (!(worldWidth > 0.0f) || !(worldHeight > 0.0f))
    {
        ZEPH_LOG_ERROR("GUISceneMap %s: the world size %g x %g is not positive", GetName().c_str(), worldWidth,
                       worldHeight);
        return;
    }
    ResetAllWindow();
    GUIWindow* map = m_mapImage.get();
    if (map == nullptr)
        return;
    setImageOf(*map, imageName);
    m_worldSize = Vector2(worldWidth, worldHeight);
    // Sizing comes before centring, because PlaceMap takes its limits from the map size.
    ResizeMap();
    SetCenterPostion(centre);
}

void GUISceneMap::ResizeMap()
{
    // A world of 1000 by 500 at scale 0.5 gives a map of 500 by 250 pixels.
    m_mapSize = Vector2(m_worldSize.x * m_scale.x, m_worldSize.y * m_scale.y);
    if (GUIWindow* map = m_mapImage.get())
        map->SetSize(UVector2(UDim(0, m_mapSize.x), UDim(0, m_mapSize.y)));
}

void GUISceneMap::SetScale(float scaleX, float scaleY)
{
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f))
    {
        ZEPH_LOG_ERROR("GUISceneMap %s: the scale %g x %g is not positive", GetName().c_str(), scaleX, scaleY);
        return;
    }
    m_scale = Vector2(scaleX, scaleY);
    ResizeMap();
}

// With a view 200 wide and a map of 500, x stays between -300 and 0. With a map of 100 the lower
// limit is 100, above the upper one of 0, which std::clamp does not allow; here x becomes 100.
void GUISceneMap::PlaceMap(Vector2 position)
{
    GUIWindow* map = m_mapImage.get();
    if (map == nullptr)
        return;
    const Vector2 view = GetPixelSize();
    // Not clamp: a map smaller than the window has its far edge on the window's far edge.
    position.x = std::max(std::min(position.x, 0.0f), view.x - m_mapSize.x);
    position.y = std::max(std::min(position.y, 0.0f), view.y - m_mapSize.y);
    map->SetPosition(UVector2(UDim(0, position.x), UDim(0, position.y)));
}

// Puts the point in the middle of the view as far as the edges permit. In a world of 1000 with a
// map of 500 and a view of 200, point 250 has ratio 0.25 and gives x 100 - 125 = -25. Point 100
// would give 50, which PlaceMap turns into 0. Points outside the world count as on its edge.
void GUISceneMap::SetCenterPostion(const Vector2& point)
{
    m_centreRatio.x = std::clamp(point.x / m_worldSize.x, 0.0f, 1.0f);
    m_centreRatio.y = std::clamp(point.y / m_worldSize.y, 0.0f, 1.0f);
    const Vector2 view = GetPixelSize();
    PlaceMap(Vector2(view.x / 2.0f - m_centreRatio.x * m_mapSize.x, view.y / 2.0f - m_centreRatio.y * m_mapSize.y));
}

void GUISceneMap::SetIcon(const Vector2& position, const GUIString& imageName, const Vector2& size)
{
    m_icons.push_back(IconInfo{position, imageName, size});
}

// The base's update does not run: the map has no action or deferred text of its own.
void GUISceneMap::UpdateSelf(std::uint32_t /*elapsed*/)
{
    // Icons past the pool's 100 windows are kept but not shown, and before the windows are made
    // none are.
    const std::size_t shown = std::min(m_icons.size(), m_iconWindows.size());
    for (std::size_t j = 0; j < shown; ++j)
    {
        GUIWindow* window = m_iconWindows[j].get();
        if (window == nullptr)
            continue;
        const IconInfo& icon = m_icons[j];
        setImageOf(*window, icon.imageName);
        window->SetSize(UVector2(UDim(0, icon.size.x), UDim(0, icon.size.y)));
        // World position to map pixels, less half the size to centre the icon there: 200 in a
        // world of 1000 on a map of 500, with an icon 20 wide, gives 90. Done at every update, so
        // icons follow a new scale.
        window->SetPosition(UVector2(UDim(0, icon.position.x * m_mapSize.x / m_worldSize.x - icon.size.x / 2.0f),
                                     UDim(0, icon.position.y * m_mapSize.y / m_worldSize.y - icon.size.y / 2.0f)));
    }
}

bool GUISceneMap::TouchDown(const Vector2& position, std::uint64_t /*touchId*/)
{
    m_lastTouch = position;
    return true;
}

bool GUISceneMap::TouchMove(const Vector2& position, std::uint64_t /*touchId*/)
{
    // Any move event, however small, makes the coming touch up the end of a pan and not a tap.
    m_bMoved = true;
    if (const GUIWindow* map = m_mapImage.get())
    {
        const UVector2 at = map->GetPosition();
        PlaceMap(Vector2(at.x.offset + position.x - m_lastTouch.x, at.y.offset + position.y - m_lastTouch.y));
    }
    // Moves on even when the map is held at its edge, so it follows at once when the finger turns
    // back.
    m_lastTouch = position;
    return true;
}

bool GUISceneMap::TouchUp(const Vector2& position, std::uint64_t /*touchId*/)
{
    if (m_bMoved)
    {
        m_bMoved = false;
        return true;
    }
    const GUIWindow* map = m_mapImage.get();
    if (map == nullptr)
        return true;
    // The unclipped rectangle is needed because the map's corner is often outside the window. With
    // the map's left at -25, a tap at 100 is 125 pixels into it, which is 250 in a world of 1000
    // on a map of 500.
    const Rect& rect = map->GetUnclippedOuterRect();
    m_targetPosition = Vector2((position.x - rect.left) * m_worldSize.x / m_mapSize.x,
                               (position.y - rect.top) * m_worldSize.y / m_mapSize.y);
    return true;
}
}
