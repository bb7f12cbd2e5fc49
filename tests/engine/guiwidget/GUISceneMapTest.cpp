/*
 * Checks the arithmetic that places a scaled map image in its window, under a centre, a pan, a tap
 * and icons. InitSceneMap builds the image together with its icon windows, and the scale set
 * before it gives the image's pixel size. The fixture reads the result as the image's offset,
 * which turns negative as the map moves left or up. Tests call UpdateSelf after SetIcon and before
 * they look at the icon windows.
 */
#include "engine/guiwidget/GUISceneMap.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"

#include <set>
#include <sstream>
#include <string>

namespace
{
using namespace ZEPH;

// A map window of 200 × 100 at the screen's corner.
class GUISceneMapTest : public GUIWidgetFixture
{
protected:
    GUISceneMapTest()
    {
        GUIWindow* root = make("root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
        // The window stands at (0, 0), so screen points and points within the map window are the
        // same numbers.
        map = dynamic_cast<GUISceneMap*>(makeChild(root, "map", 0, 0, 200, 100, "SceneMap"));
        EXPECT_NE(map, nullptr);
    }
    Vector2 mapAt() const
    {
        const UVector2 at = map->GetMapImage()->GetPosition();
        return Vector2(at.x.offset, at.y.offset);
    }
    void pan(const Vector2& from, const Vector2& to)
    {
        map->TouchDown(from, 1);
        map->TouchMove(to, 1);
        map->TouchUp(to, 1);
    }

    GUISceneMap* map = nullptr;
};

TEST_F(GUISceneMapTest, TheCentreIsPlacedWithTheMapEdgesKeptOutsideTheWindow)
{
    struct Case
    {
        Vector2 world;
        Vector2 centre;
        Vector2 expected;
    };
    // At scale 2 a world of 256 is 512 pixels, so the offset runs from 0 to 200 - 512 = -312
    // across and to 100 - 512 = -412 down; centre 128 is half the world and gives half of both.
    const Case cases[] = {
        {{256, 256}, {0, 0}, {0, 0}},
        {{256, 256}, {256, 256}, {-312, -412}},
        {{256, 256}, {128, 128}, {-156, -206}},
        // Beyond the world the centre ratio stops at 1.
        {{256, 256}, {1000, -50}, {-312, 0}},
        // A map smaller than the window sits on its far edges.
        {{50, 40}, {0, 0}, {100, 20}},
    };
    map->SetScale(2, 2);
    for (const Case& c : cases)
    {
        std::ostringstream trace;
        trace << c.world.x << " centre " << c.centre.x << "," << c.centre.y;
        SCOPED_TRACE(trace.str());
        map->InitSceneMap("map.png", c.world.x, c.world.y, c.centre);
        EXPECT_EQ(map->GetMapImage()->GetPixelSize(), Vector2(c.world.x * 2, c.world.y * 2));
        EXPECT_EQ(mapAt(), c.expected);
    }
    // Whatever the pan, the small map stays.
    pan(Vector2(50, 50), Vector2(20, 90));
    EXPECT_EQ(mapAt(), Vector2(100, 20));
}

TEST_F(GUISceneMapTest, PanningStopsAtTheEdgesAndOnlyATapSetsTheTarget)
{
    map->SetScale(2, 2);
    map->InitSceneMap("map.png", 256, 256, Vector2(0, 0));
    pan(Vector2(100, 50), Vector2(70, 40));
    EXPECT_EQ(mapAt(), Vector2(-30, -10));
    // -10 + 40 = 30 would open a gap above the map, so y stops at 0.
    pan(Vector2(100, 50), Vector2(100, 90));
    EXPECT_EQ(mapAt(), Vector2(-30, 0));
    pan(Vector2(100, 50), Vector2(-900, -900));
    EXPECT_EQ(mapAt(), Vector2(-312, -412));
    EXPECT_EQ(map->GetTargetPosition(), Vector2(0, 0));
    // A press and release without a move is the tap. Its point is taken back through offset and
    // scale: (10 + 312) / 2 = 161 and (20 + 412) / 2 = 216.
    map->TouchDown(Vector2(10, 20), 1);
    map->TouchUp(Vector2(10, 20), 1);
    EXPECT_EQ(map->GetTargetPosition(), Vector2(161, 216));
}

TEST_F(GUISceneMapTest, IconsArePlacedOnTheMapAndOnlyAHundredShow)
{
    map->SetScale(2, 2);
    map->InitSceneMap("map.png", 256, 256, Vector2(0, 0));
    // One more icon than the map has windows for; the extra one gets none, and index 100 answers
    // null.
    for (int i = 0; i < 101; ++i)
        map->SetIcon(Vector2(128, 64), ("icon" + std::to_string(i)).c_str(), Vector2(10, 20));
    map->UpdateSelf(16);
    EXPECT_EQ(map->GetMapImage()->GetChildCount(), 100);
    const GUIWindow* last = map->GetIconWindow(99);
    EXPECT_EQ(last->GetName(), GUIString("map_sceneMap_99"));
    EXPECT_EQ(dynamic_cast<const GUIStaticImage*>(last)->GetImageName(), GUIString("icon99"));
    EXPECT_EQ(last->GetPixelSize(), Vector2(10, 20));
    // An icon is centred on its point: 128 × 2 - 10 / 2 = 251 and 64 × 2 - 20 / 2 = 118.
    EXPECT_EQ(last->GetPosition(), UVector2(UDim(0, 251), UDim(0, 118)));
    EXPECT_FALSE(last->IsTouchable());
    EXPECT_EQ(map->GetIconWindow(100), nullptr);
    // Cleared icons leave their windows as they are.
    map->ClearAllIcon();
    map->UpdateSelf(16);
    EXPECT_EQ(dynamic_cast<const GUIStaticImage*>(last)->GetImageName(), GUIString("icon99"));
}

TEST_F(GUISceneMapTest, EachInitReplacesTheMapImageAndItsIconWindowsOnce)
{
    map->InitSceneMap("map.png", 256, 256, Vector2(0, 0));
    GUIWindow* first = map->GetMapImage();
    EXPECT_EQ(first->GetName(), GUIString("map_sceneMap"));
    EXPECT_FALSE(first->IsTouchable());
    events();
    map->InitSceneMap("other.png", 128, 128, Vector2(0, 0));
    std::istringstream fired(events());
    std::multiset<std::string> destroyed;
    for (std::string each; fired >> each;)
        if (each.ends_with(":WindowDestroy"))
            destroyed.insert(each);
    // The image and its 100 icon windows make 101. The multiset keeps repeats, so the equal size
    // of the plain set proves that no name was reported twice.
    EXPECT_EQ(destroyed.size(), 101u);
    EXPECT_EQ(std::set<std::string>(destroyed.begin(), destroyed.end()).size(), 101u);
    EXPECT_FALSE(m_pManager->IsLive(first));
    EXPECT_NE(map->GetMapImage(), first);
    EXPECT_EQ(map->GetMapImage()->GetChildCount(), 100);
    EXPECT_EQ(map->GetMapSize(), Vector2(128, 128));
    // A world of no size is refused: the map stays.
    map->InitSceneMap("none.png", 0, 128, Vector2(0, 0));
    EXPECT_EQ(map->GetMapSize(), Vector2(128, 128));
    EXPECT_TRUE(m_pManager->IsLive(map->GetMapImage()));
}
}
