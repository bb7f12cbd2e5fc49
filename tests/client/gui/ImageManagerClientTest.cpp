// The client's image source under the library's system: the name grammar, lookups over a
// "gameres" group of imagesets and PNGs, imageset parsing, the two-name create and the atlas
// redirection while a layout loads.
#include "tests/client/gui/ImageTestSupport.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/Texture.h>
#include <CEGUI/XMLAttributes.h>

#include <string>

namespace GUI
{
namespace
{
// An imageset of version 2 over the picture, with the given Image elements.
std::string imageset(const std::string& name, const std::string& picture, const std::string& images,
                     const std::string& version = "2")
{
    return "<Imageset version=\"" + version + "\" name=\"" + name + "\" imagefile=\"" + picture +
           "\" nativeHorzRes=\"800\" nativeVertRes=\"600\">" + images + "</Imageset>";
}

std::string imageElement(const std::string& name, int x, int y, int w, int h, const std::string& extra = "")
{
    return "<Image name=\"" + name + "\" xPos=\"" + std::to_string(x) + "\" yPos=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" " + extra + "/>";
}

const NineGridImage& basic(const CEGUI::Image& image)
{
    return dynamic_cast<const NineGridImage&>(image);
}

CEGUI::Renderer& libraryRenderer()
{
    return *CEGUI::System::getSingleton().getRenderer();
}

bool sameArea(const CEGUI::Rectf& a, const CEGUI::Rectf& b)
{
    return a.left() == b.left() && a.top() == b.top() && a.right() == b.right() && a.bottom() == b.bottom();
}
}

TEST(ImageNameParts, SplitAsTheScanPatternWithBoundedParts)
{
    const std::string part127(127, 'a');
    const std::string part128(128, 'a');
    struct Case
    {
        std::string name;
        int fields;
        const char* group;
        const char* file;
        const char* image;
    } cases[] = {
        {"ui/icon.png", 1, "ui/icon.png", "", ""},
        {"gameres|ui/icon.png", 2, "gameres", "ui/icon.png", ""},
        {"gameres|ui/common:btn", 3, "gameres", "ui/common", "btn"},
        // The file part runs to the first colon; the image part skips blanks and stops at one.
        {"g|a|b:c:d", 3, "g", "a|b", "c:d"},
        {"g|f: btn rest", 3, "g", "f", "btn"},
        {"g|f:", 2, "g", "f", ""},
        {"g|f: ", 2, "g", "f", ""},
        {"g|", 1, "g", "", ""},
        {"g|:btn", 1, "g", "", ""},
        {"", 0, "", "", ""},
        {"|x", 0, "", "", ""},
        {part127, 1, part127.c_str(), "", ""},
        {part128, 0, "", "", ""},
        {"g|" + part128 + ".png", 0, "", "", ""},
        {"g|f:" + part128, 0, "", "", ""},
        {"g|" + part127 + ":" + part127, 3, "g", part127.c_str(), part127.c_str()},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const ImageNameParts parts = splitImageName(test.name);
        EXPECT_EQ(parts.fields, test.fields);
        EXPECT_EQ(parts.group, test.group);
        EXPECT_EQ(parts.file, test.file);
        EXPECT_EQ(parts.image, test.image);
    }
}

TEST_F(GUIImageTest, LookupsMakeImagesFromWhereTheirNamesSayTheyCome)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    png("gameres/ui/common.png", 32, 16);
    write("gameres/ui/common.imageset", imageset("common", "common.png", imageElement("btn", 2, 3, 8, 4)));
    write("gameres/ui/renamed.imageset", imageset("other", "common.png", imageElement("btn", 1, 1, 4, 4)));
    png("gameres/ui/icon.png", 12, 10);
    png("gameres/icon.png", 6, 5);
    png("imagesets/ui/icons.png", 16, 16);
    write("imagesets/ui/icons.imageset", imageset("ui/icons", "icons.png", imageElement("sword.png", 4, 0, 4, 8)));

    // The imageset named after its file: the library name and the source name, one texture.
    EXPECT_TRUE(client().isDefinedEx("gameres|ui/common:btn"));
    ASSERT_TRUE(images().isDefined("common/btn"));
    const NineGridImage& libraryNamed = basic(images().get("common/btn"));
    const NineGridImage& sourceNamed = basic(images().get("gameres|ui/common:btn"));
    EXPECT_NE(&libraryNamed, &sourceNamed);
    EXPECT_EQ(libraryNamed.getTexture(), sourceNamed.getTexture());
    ASSERT_NE(libraryNamed.getTexture(), nullptr);
    EXPECT_EQ(libraryNamed.getTexture()->getName(), "gameres|ui/common");
    EXPECT_TRUE(sameArea(sourceNamed.getSourceArea(), CEGUI::Rectf(2, 3, 10, 7)));

    // Another name inside the file: it loads, but the asked-for name stays undefined.
    EXPECT_FALSE(client().isDefinedEx("gameres|ui/renamed:btn"));
    EXPECT_TRUE(images().isDefined("other/btn"));
    EXPECT_TRUE(images().isDefined("gameres|ui/other:btn"));

    // A bare file: its directory's imageset first, then the file of "gameres".
    EXPECT_TRUE(client().isDefinedEx("ui/icon.png"));
    EXPECT_GE(loggedContaining("ui.imageset"), 1u);
    ASSERT_TRUE(libraryRenderer().isTextureDefined("ui/icon.png"));
    EXPECT_EQ(basic(images().get("ui/icon.png")).getTexture(), &libraryRenderer().getTexture("ui/icon.png"));
    EXPECT_TRUE(sameArea(basic(images().get("ui/icon.png")).getSourceArea(), CEGUI::Rectf(0, 0, 12, 10)));

    // Without a directory no imageset is tried. The library's own lookup comes here too.
    const std::size_t imagesetMentions = loggedContaining(".imageset");
    EXPECT_TRUE(images().isDefinedEx("icon.png"));
    EXPECT_EQ(loggedContaining(".imageset"), imagesetMentions);
    EXPECT_TRUE(sameArea(basic(images().get("icon.png")).getSourceArea(), CEGUI::Rectf(0, 0, 6, 5)));

    // The directory's imageset defines the name: no file is read (there is none).
    EXPECT_TRUE(client().isDefinedEx("ui/icons/sword.png"));
    EXPECT_FALSE(libraryRenderer().isTextureDefined("ui/icons/sword.png"));
    EXPECT_EQ(basic(images().get("ui/icons/sword.png")).getTexture()->getName(), "_imagesets_|ui/ui/icons");

    // Group and file: texture and image under the whole name, the file read from the group.
    EXPECT_TRUE(client().isDefinedEx("gameres|ui/icon.png"));
    ASSERT_TRUE(libraryRenderer().isTextureDefined("gameres|ui/icon.png"));
    EXPECT_EQ(basic(images().get("gameres|ui/icon.png")).getTexture(),
              &libraryRenderer().getTexture("gameres|ui/icon.png"));
    EXPECT_EQ(libraryRenderer().getTexture("gameres|ui/icon.png").getOriginalDataSize(), CEGUI::Sizef(12, 10));
}

TEST_F(GUIImageTest, NamesThatAreNoImageNamesAreUndefinedAndGetRaises)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::string longPart = "gameres|" + std::string(200, 'a') + ".png";
    for (const std::string& name : {std::string(), std::string("|x"), longPart, std::string("missing.png")})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(client().isDefinedEx(name));
        try
        {
            client().get(name);
            ADD_FAILURE() << "no exception";
        }
        catch (const CEGUI::UnknownObjectException& e)
        {
            EXPECT_EQ(e.getMessage(), "Image not defined: " + CEGUI::String(name));
        }
    }
    // The library's own lookups come here too and raise their own exception.
    EXPECT_FALSE(images().isDefinedEx("|x"));
    EXPECT_THROW(images().get("|x"), CEGUI::UnknownObjectException);
    EXPECT_EQ(loggedContaining("GUI load image from file 'missing.png' error: "), 2u);
}

TEST_F(GUIImageTest, ImagesetEntriesKeepTheirFirstDefinitionAndTheirType)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    png("gameres/ui/set.png", 32, 32);
    write("gameres/ui/set.imageset",
          imageset("set", "set.png",
                   imageElement("btn", 0, 0, 8, 8) + imageElement("btn", 9, 9, 2, 2) +
                       imageElement("plain", 1, 2, 3, 4, "type=\"BasicImage\"") +
                       imageElement("grid", 0, 0, 30, 30, "stretch=\"5 5 5 5\"")));
    // The library's own load is the client's: the entries get their source names too.
    images().loadImageset("ui/set.imageset", "gameres");

    EXPECT_TRUE(sameArea(images().get("set/btn").getSourceArea(), CEGUI::Rectf(0, 0, 8, 8)));
    EXPECT_TRUE(sameArea(images().get("gameres|ui/set:btn").getSourceArea(), CEGUI::Rectf(0, 0, 8, 8)));
    EXPECT_NE(dynamic_cast<const NineGridImage*>(&images().get("set/btn")), nullptr);
    EXPECT_EQ(dynamic_cast<const NineGridImage*>(&images().get("set/plain")), nullptr);
    EXPECT_EQ(dynamic_cast<const NineGridImage*>(&images().get("gameres|ui/set:plain")), nullptr);
    const auto& grid = dynamic_cast<const NineGridImage&>(images().get("gameres|ui/set:grid"));
    EXPECT_EQ(grid.getStretch().x, 5.0f);
    EXPECT_EQ(grid.getStretch().w, 5.0f);
    // Loaded again, every entry exists under one of its names: nothing changes, the texture is reused.
    EXPECT_NO_THROW(client().loadImageset("ui/set.imageset", "gameres"));
    EXPECT_TRUE(sameArea(images().get("set/btn").getSourceArea(), CEGUI::Rectf(0, 0, 8, 8)));
}

TEST_F(GUIImageTest, AnImagesetOfAnotherVersionRaisesTheLibrarysText)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    png("gameres/old.png", 4, 4);
    write("gameres/old.imageset", imageset("old", "old.png", imageElement("a", 0, 0, 4, 4), "1"));
    try
    {
        client().loadImageset("old.imageset", "gameres");
        ADD_FAILURE() << "no exception";
    }
    catch (const CEGUI::InvalidRequestException& e)
    {
        EXPECT_EQ(e.getMessage(),
                  "You are attempting to load an imageset of version '1' but this CEGUI version is only meant to load "
                  "imagesets of version '2'. Consider using the migrate.py script bundled with CEGUI Unified Editor "
                  "to migrate your data.");
    }
    EXPECT_FALSE(images().isDefined("old/a"));
    // A missing imageset defines nothing and raises nothing.
    EXPECT_NO_THROW(client().loadImageset("none.imageset", "gameres"));
}

TEST_F(GUIImageTest, CreateChecksBothNamesBeforeTheTypeAndMakesTwoImages)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    libraryRenderer().createTexture("tex", CEGUI::Sizef(8, 8));
    auto attributes = [](const char* name, const char* newName, const char* type) {
        CEGUI::XMLAttributes a;
        a.add("name", name);
        a.add("newName", newName);
        a.add("texture", "tex");
        a.add("width", "4");
        a.add("height", "4");
        if (type != nullptr)
            a.add("type", type);
        return a;
    };
    CEGUI::Image& made = client().create(attributes("lib/a", "tex:a", nullptr));
    EXPECT_EQ(&images().get("lib/a"), &made);
    ASSERT_TRUE(images().isDefined("tex:a"));
    EXPECT_NE(&images().get("tex:a"), &made);
    EXPECT_NE(dynamic_cast<NineGridImage*>(&made), nullptr);

    enum Kind { Invalid, Exists, Unknown };
    struct Case
    {
        const char* name;
        const char* newName;
        const char* type;
        Kind kind;
        const char* message;
    } cases[] = {
        {"", "tex:a", "NoSuchType", Invalid, "Invalid (empty) image name passed to create."},
        {"lib/a", "", "NoSuchType", Exists, "Image already exists: lib/a"},
        {"lib/b", "", "NoSuchType", Invalid, "Invalid (empty) image name passed to create."},
        {"lib/b", "tex:a", "NoSuchType", Exists, "Image already exists: tex:a"},
        {"lib/b", "tex:b", "NoSuchType", Unknown, "Unknown Image type: NoSuchType"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.message);
        try
        {
            client().create(attributes(test.name, test.newName, test.type));
            ADD_FAILURE() << "no exception";
        }
        catch (const CEGUI::InvalidRequestException& e)
        {
            EXPECT_EQ(test.kind, Invalid);
            EXPECT_EQ(e.getMessage(), test.message);
        }
        catch (const CEGUI::AlreadyExistsException& e)
        {
            EXPECT_EQ(test.kind, Exists);
            EXPECT_EQ(e.getMessage(), test.message);
        }
        catch (const CEGUI::UnknownObjectException& e)
        {
            EXPECT_EQ(test.kind, Unknown);
            EXPECT_EQ(e.getMessage(), test.message);
        }
    }
    EXPECT_FALSE(images().isDefined("lib/b"));

    // Either image goes on its own.
    images().destroy("tex:a");
    EXPECT_TRUE(images().isDefined("lib/a"));
    EXPECT_EQ(images().get("lib/a").getRenderedSize(), CEGUI::Sizef(4, 4));
}

TEST_F(GUIImageTest, AFileImageIsMadeOnceForItsTexture)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    png("gameres/ui/icon.png", 12, 10);
    client().addFromImageFileEx("gameres|ui/icon.png", "ui/icon.png", "gameres");
    ASSERT_TRUE(images().isDefined("gameres|ui/icon.png"));
    EXPECT_NE(dynamic_cast<const NineGridImage*>(&images().get("gameres|ui/icon.png")), nullptr);

    // The texture stays when its image goes; asking again makes no image for it.
    images().destroy("gameres|ui/icon.png");
    client().addFromImageFileEx("gameres|ui/icon.png", "ui/icon.png", "gameres");
    EXPECT_FALSE(images().isDefined("gameres|ui/icon.png"));
    EXPECT_FALSE(client().isDefinedEx("gameres|ui/icon.png"));

    // A picture still downloading: the image waits for its area from the texture.
    client().addFromImageFileEx("web", "http://127.0.0.1:9/a.png", "gameres");
    ASSERT_TRUE(images().isDefined("web"));
    EXPECT_TRUE(sameArea(images().get("web").getSourceArea(), CEGUI::Rectf(0, 0, 0, 0)));

    // A file the provider cannot read: logged, no texture, nothing thrown.
    EXPECT_NO_THROW(client().addFromImageFileEx("gone", "gone.png", "gameres"));
    EXPECT_FALSE(libraryRenderer().isTextureDefined("gone"));
    EXPECT_EQ(loggedContaining("GUI load image from file 'gone.png' error: "), 1u);
}

TEST_F(GUIImageTest, ALayoutLoadAsksForAssetPicturesUnderTheirAtlasName)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The atlas packed for the layout lies beside it below a root folder of the test's, which
    // "gameres" reads; the media roots are current again afterwards.
    struct RestoreRoots
    {
        ZEPH::ResourceRootPaths* previous;
        ~RestoreRoots() { ZEPH::ResourceRootPaths::setCurrent(previous); }
    } restoreRoots{ZEPH::ResourceRootPaths::current()};
    const TestRootPaths roots(m_cacheRoot.str("game"), m_cacheRoot.str("root/"), m_cacheRoot.str("cache"));
    const std::string root = m_cacheRoot.path() + "/root/";
    m_provider->setResourceGroupDirectory("gameres", root.c_str());
    pngAt(root + "ui/main.png", 16, 16);
    m_cacheRoot.write("root/ui/main.imageset", imageset("main", "main.png", imageElement("a", 4, 4, 8, 8)));
    pngAt(root + "asset/ui/a.png", 3, 3);

    client().layout = ZEPH::String(root.c_str()) + "ui/main.layout";
    const CEGUI::Image& atlased = client().get("gameres|asset/ui/a.png");
    EXPECT_EQ(&atlased, &images().get("gameres|ui/main:a"));
    EXPECT_TRUE(sameArea(atlased.getSourceArea(), CEGUI::Rectf(4, 4, 12, 12)));
    // Only assets' PNGs are redirected; nothing is read for the asset's own file.
    EXPECT_FALSE(images().isDefined("gameres|asset/ui/a.png"));

    // In the editor, and outside a layout load, the name is used as it stands.
    client().editor = true;
    const CEGUI::Image& own = client().get("gameres|asset/ui/a.png");
    EXPECT_NE(&own, &atlased);
    EXPECT_TRUE(sameArea(own.getSourceArea(), CEGUI::Rectf(0, 0, 3, 3)));
    client().editor = false;
    client().layout.clear();
    EXPECT_EQ(&client().get("gameres|asset/ui/a.png"), &own);
}
}
