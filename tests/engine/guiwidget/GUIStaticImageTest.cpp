/*
 * Checks how a static image turns a name into something to draw: a file in the game folder becomes
 * a texture, other names an imageset image, and a web address a cached picture. Each test makes
 * one image through the window manager, sets names by method or property, and reads back the
 * texture, the render image or the ImageName property. The fixture starts no stream thread, and a
 * texture is loaded by the time SetImage returns, so results are checked at once.
 */
#include "engine/config/GlobalProperty.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/imagecache/ImageManager.h"
#include "tests/engine/guiimage/GUIImagesetFixture.h"

namespace
{
using namespace ZEPH;

// Resource files in a temporary game folder, host textures (a name starting with "missing"
// cannot be read) and a window manager.
class GUIStaticImageTest : public GUIImagesetFixture
{
protected:
    GUIStaticImageTest()
    {
        Singleton<GUIRenderManager>::create(960, 640);
        m_pWindows = Singleton<GUIWindowManager>::create();
        registerWidgetTypes();
        // Only "icon.png" has a twin with "_china" in its name. "missing.png" exists as a file, so
        // it is taken for a resource and fails only on reading.
        for (const char* file : {"icon.png", "icon_china.png", "plain.png", "missing.png", "overlay.png"})
            tree.write(std::string("game/") + file, "picture");
    }
    ~GUIStaticImageTest() override
    {
        // Torn down in the reverse order of creation, so the render manager outlives the window
        // manager.
        Singleton<GUIWindowManager>::destroy();
        Singleton<GUIRenderManager>::destroy();
    }
    GUIStaticImage* image()
    {
        auto* made = dynamic_cast<GUIStaticImage*>(m_pWindows->CreateGUIWindow1("StaticImage", "image"));
        EXPECT_NE(made, nullptr);
        return made;
    }
    // Returns a std::string so that the expectations compare characters, not the addresses of two
    // C strings.
    static std::string nameOf(const GUIStaticImage& image) { return image.GetPropertyString("ImageName").c_str(); }

    GUIWindowManager* m_pWindows = nullptr;
};

TEST_F(GUIStaticImageTest, AResourceFileBecomesATextureAndAnyOtherNameAnImagesetImage)
{
    GUIStaticImage* picture = image();
    picture->SetImage("plain.png");
    ASSERT_NE(picture->GetTexture(), nullptr);
    EXPECT_TRUE(picture->GetTexture()->isLoaded());
    EXPECT_EQ(nameOf(*picture), "plain.png");

    picture->SetImage("set:ui image:btn");
    EXPECT_EQ(picture->GetTexture(), nullptr);
    EXPECT_EQ(std::string(picture->GetRenderImage().GetImageName().c_str()), "set:ui image:btn");
    // No texture is held at this point, yet the call still empties the name that the imageset
    // image left.
    picture->ReleaseTexture();
    EXPECT_EQ(nameOf(*picture), "");
}

TEST_F(GUIStaticImageTest, SettingTheCurrentNameDoesNothingAlsoAfterAFailedLoad)
{
    GUIStaticImage* picture = image();
    picture->SetImage("missing.png");
    EXPECT_EQ(picture->GetTexture(), nullptr);
    // The name stays although the load failed; that is what lets the next call with the same name
    // be recognised as a repeat.
    EXPECT_EQ(nameOf(*picture), "missing.png");
    // Counted after the first attempt, so an equal count later means the unreadable file was not
    // tried again.
    const int prepares = textures.counts.prepares;
    picture->SetImage("missing.png");
    EXPECT_EQ(textures.counts.prepares, prepares);

    picture->SetImage("plain.png");
    const int loads = textures.counts.loads;
    picture->SetImage("plain.png");
    EXPECT_EQ(textures.counts.loads, loads);
}

TEST_F(GUIStaticImageTest, InChinaAPngNameShowsItsChinaTwinWhereThatExists)
{
    // This singleton is no part of the fixture, so the test creates it and must destroy it at its
    // end.
    GlobalProperty* properties = Singleton<GlobalProperty>::create();
    properties->setBoolProperty("IsChina", true);
    GUIStaticImage* picture = image();
    // "icon.png" becomes "icon_china.png" because that file exists; "plain.png" below has no such
    // twin and keeps its name.
    picture->SetProperty("ImageName", "icon.png");
    EXPECT_EQ(nameOf(*picture), "icon_china.png");
    ASSERT_NE(picture->GetTexture(), nullptr);
    EXPECT_EQ(std::string(picture->GetTexture()->getName().c_str()), "icon_china.png");
    picture->SetImage("plain.png");
    EXPECT_EQ(nameOf(*picture), "plain.png");

    // The switch is read each time a name is set, so turning it off takes effect with the next
    // SetImage.
    properties->setBoolProperty("IsChina", false);
    picture->SetImage("icon.png");
    EXPECT_EQ(nameOf(*picture), "icon.png");
    Singleton<GlobalProperty>::destroy();
}

TEST_F(GUIStaticImageTest, AnOverlayNamedLikeAResourceFileIsKeptButNotDrawn)
{
    GUIStaticImage* picture = image();
    // The file exists in the game folder, which sets this name apart from the imageset name below
    // that does fill the render image.
    picture->SetOverlayImage("overlay.png");
    EXPECT_TRUE(picture->GetOverlayRenderImage().GetImageName().empty());
    picture->SetOverlayImage("set:ui image:star");
    EXPECT_EQ(std::string(picture->GetOverlayRenderImage().GetImageName().c_str()), "set:ui image:star");
}

TEST_F(GUIStaticImageTest, ARemoteImageKeepsItsHttpsAddressAndShowsTheCachedFile)
{
    ImageManager* images = Singleton<ImageManager>::create();
    GUIStaticImage* picture = image();
    // Each of these two addresses breaks one rule: the first is https but no PNG, the second a PNG
    // but not https. Neither is stored or left pending.
    picture->SetImageUrl("https://pictures.example/cat.gif");
    picture->SetImageUrl("ftp://pictures.example/cat.png");
    EXPECT_FALSE(picture->IsUrlPending());
    EXPECT_TRUE(picture->GetImageUrl().empty());

    // Cached already: nothing is downloaded.
    images->setImageName("https://pictures.example/cat.png", "cat_1.png");
    picture->SetImageUrl("https://pictures.example/cat.png");
    EXPECT_EQ(std::string(picture->GetImageUrl().c_str()), "https://pictures.example/cat.png");
    EXPECT_TRUE(picture->IsUrlPending());
    // SetImageUrl only notes the address; the update is what finds the cached file and shows it,
    // even when no download is needed.
    picture->UpdateSelf(16);
    EXPECT_FALSE(picture->IsUrlPending());
    EXPECT_EQ(nameOf(*picture), (images->getCacheDirectory() + "cat_1.png").c_str());
    // The image manager ends with this test, so the windows must go before it and cannot be left
    // to the fixture.
    m_pWindows->DestroyAllGUIWindows();
    m_pWindows->CleanDeadPool();
    Singleton<ImageManager>::destroy();
}

TEST_F(GUIStaticImageTest, TheImageListsItsOwnNamesAndKeepsAnUnknownMirroredWrappingWord)
{
    GUIStaticImage* picture = image();
    EXPECT_TRUE(picture->SetProperty("MirroredWrappingType", "Horizontal"));
    // True says that the property name is known, not that the word was understood: the earlier
    // value stays.
    EXPECT_TRUE(picture->SetProperty("MirroredWrappingType", "Sideways"));
    EXPECT_EQ(std::string(picture->GetPropertyString("MirroredWrappingType").c_str()), "Horizontal");
    // Two numbers do not make a colour of four, and none of them is taken over: the 1 given first
    // does not show up in the value read back.
    EXPECT_TRUE(picture->SetProperty("HexgonSideColor", "1 0"));
    EXPECT_EQ(std::string(picture->GetPropertyString("HexgonSideColor").c_str()), "0 0 0 1");
    std::vector<GUIString> names;
    picture->GetPropertyList(names);
    const std::vector<std::string> own{"ImageName", "HexgonTopImage", "HexgonTopColor", "HexgonSideImage",
                                       "HexgonSideColor", "HexgonOverlayerImage", "HexgonOverlayerColor",
                                       "MirroredWrappingType"};
    // The image's own names are expected at the end of the list, so the loop counts from there:
    // with 8 own names in a list of 30, the first is at index 22. A shorter list would wrap the
    // unsigned subtraction, hence the assertion.
    ASSERT_GE(names.size(), own.size());
    for (std::size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(std::string(names[names.size() - own.size() + i].c_str()), own[i]);
    // False marks the name as unknown, but the value is stored all the same and can be read back.
    EXPECT_FALSE(picture->SetProperty("NoSuchName", "kept"));
    EXPECT_EQ(std::string(picture->GetPropertyString("NoSuchName").c_str()), "kept");
}
}
