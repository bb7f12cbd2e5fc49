/*
 * Loads imageset XML into atlas records keyed by the requested name, and turns picture paths into
 * references to those atlases. loadAtlas() tries the path on disk, then the resource files, and
 * passes the parsed document to readImageset() before it looks for the texture.
 * getImageReference() loads on demand and takes an empty file field to mean that nothing was
 * loaded, so that field is set only after the XML has parsed.
 */
#include "engine/atlas/AtlasManager.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/util/PathUtil.h"

#include <tinyxml2.h>

#include <charconv>
#include <string_view>
#include <utility>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kAtlasTextureUsage = 36;
constexpr const char* kImagesetExtension = ".imageset";

// Empty while no root paths exist; the callers test for that before they cut the root from a path.
String atlasRootPath()
{
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    return roots != nullptr ? roots->getRootPath() : String();
}

// Cuts at the last dot, so "ui/main.layout" gives "ui/main"; text without a dot comes back whole.
String atlasUpToLastDot(const String& text)
{
    const std::size_t dot = text.rfind('.');
    return dot == String::npos ? text : text.substr(0, dot);
}

String atlasTextAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    // Attribute() returns null for a missing attribute, and a string must not be built from null.
    const char* value = element.Attribute(name);
    return value != nullptr ? String(value) : String();
}

// An attribute's value as tinyxml2 reads an int (0 when it does not convert); the plain decimals
// an imageset is made of without its scanf.
std::int32_t atlasIntValue(const tinyxml2::XMLAttribute& attribute)
{
    const std::string_view text = attribute.Value();
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a number that uses up the whole text is taken here: "12" gives 12 directly, while "
    // 12", "+12", "12px" or a value too large for the type go to IntValue(), so tinyxml2 decides
    // the odd cases.
    if (error != std::errc() || end != text.data() + text.size())
        return attribute.IntValue();
    return value;
}

// An image element's values in one walk over its attributes (the parser refuses a repeated one).
AtlasManager::Image atlasImageOf(const tinyxml2::XMLElement& element)
{
    AtlasManager::Image image;
    for (const tinyxml2::XMLAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        const std::string_view name = attribute->Name();
        if (name == "name")
            image.name = attribute->Value();
        else if (name == "xPos")
            image.xPos = atlasIntValue(*attribute);
        else if (name == "yPos")
            image.yPos = atlasIntValue(*attribute);
        else if (name == "width")
            image.width = atlasIntValue(*attribute);
        else if (name == "height")
            image.height = atlasIntValue(*attribute);
    }
    return image;
}
}

// Takes the first element as the atlas and its child elements as images, whatever their tags are
// called. The atlas's own fields are overwritten, while images are merged into the map by name.
void AtlasManager::readImageset(const tinyxml2::XMLDocument& document, Atlas& atlas)
{
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (root == nullptr)
        return;
    atlas.nativeHorzRes = root->IntAttribute("nativeHorzRes", 0);
    atlas.nativeVertRes = root->IntAttribute("nativeVertRes", 0);
    atlas.name = atlasTextAttribute(*root, "name");
    atlas.imagefile = atlasTextAttribute(*root, "imagefile");
    // Sized once for the whole list: thousands of entries would otherwise rehash a dozen times.
    std::size_t count = 0;
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        ++count;
    atlas.images.reserve(atlas.images.size() + count);
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        Image image = atlasImageOf(*child);
        // The key is copied out first because the image, its name included, is moved in the next
        // call. When a name is repeated, the last image wins.
        String key = image.name;
        atlas.images.insert_or_assign(std::move(key), std::move(image));
    }
}

bool AtlasManager::parseImageset(const char* text, std::size_t size, Atlas& atlas)
{
    tinyxml2::XMLDocument document;
    // The atlas is written only after the whole text has parsed, so a false return leaves it as it
    // was.
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS)
        return false;
    readImageset(document, atlas);
    return true;
}

AtlasManager::Atlas& AtlasManager::getAtlas(const String& name)
{
    // References into a std::map stay valid when other records are inserted, so a caller can keep
    // the returned one while more atlases load.
    return m_atlases[name];
}

AtlasManager::Atlas& AtlasManager::loadAtlas(const String& name)
{
    // The requested extension does not matter: "ui/main.layout" and "ui/main.png" both lead to
    // "ui/main.imageset", though they are kept as two records.
    const String path = atlasUpToLastDot(name) + kImagesetExtension;
    tinyxml2::XMLDocument document;
    if (document.LoadFile(PathUtil::toSystemEncoding(path).c_str()) != tinyxml2::XML_SUCCESS)
    {
        String rel = path;
        const String root = atlasRootPath();
        // The resource files are asked for a path without the root folder: with root "res/",
        // "res/ui/main.imageset" becomes "ui/main.imageset". An empty root is skipped because
        // find() would match it at position 0.
        const std::size_t at = root.empty() ? String::npos : rel.find(root);
        if (at != String::npos)
            rel.erase(at, root.size());
        FileResourceManager* files = FileResourceManager::Instance();
        std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(rel) : nullptr;
        if (!stream)
        {
            ZEPH_LOG_ERROR("AtlasManager::loadAtlas, file(%s) cannot find", rel.c_str());
            // Even on failure the caller gets a valid reference. A new record keeps an empty file
            // field, and one loaded earlier keeps its contents.
            return getAtlas(name);
        }
        const String text = stream->readAllAsString();
        // The text is already a copy, so the stream can be closed before parsing.
        stream.reset();
        document.Clear();
        const tinyxml2::XMLError error = document.Parse(text.data(), text.size());
        if (error != tinyxml2::XML_SUCCESS)
        {
            ZEPH_LOG_ERROR("AtlasManager::loadAtlas  file(%s) load xml err %d", rel.c_str(), int(error));
            return getAtlas(name);
        }
    }

    Atlas& atlas = getAtlas(name);
    atlas.file = path;
    readImageset(document, atlas);

    String textureName = path;
    // The path was built with this extension, so find() cannot fail and replace() gets a valid
    // position: "ui/main.imageset" becomes "ui/main.png".
    textureName.replace(textureName.find(kImagesetExtension), std::char_traits<char>::length(kImagesetExtension),
                        ".png");
    if (TextureManager* textures = TextureManager::Instance())
    {
        Texture* texture = textures->createTexture(textureName, kAtlasTextureUsage, 0, false, false);
        // The pointer is replaced only by a texture that loaded. Without one the atlas still
        // counts as loaded, since its file field is already set.
        if (texture != nullptr && texture->load())
            atlas.texture = texture;
    }
    return atlas;
}

String AtlasManager::getImageReference(const String& atlasName, const String& imageName)
{
    // Uses find() and not getAtlas(), which would insert an empty record that then looks like one
    // already asked for. A failed load leaves such a record too, so it is not tried again from
    // here.
    const auto found = m_atlases.find(atlasName);
    const Atlas& atlas = found != m_atlases.end() ? found->second : loadAtlas(atlasName);
    if (atlas.file.empty())
        return imageName;

    // A file outside the root folder is taken as it stands.
    const String root = atlasRootPath();
    String rel = atlas.file;
    // The root is removed only where the path begins with it, for example "res/ui/main.imageset"
    // with root "res/" gives "ui/main.imageset".
    if (!root.empty() && rel.compare(0, root.size(), root) == 0)
        rel.erase(0, root.size());
    const String atlasBase = atlasUpToLastDot(rel);

    const std::size_t slash = imageName.rfind('/');
    const std::size_t start = slash == String::npos ? 0 : slash + 1;
    const std::size_t dot = imageName.find('.');
    // For "icons/sword.png" the slash is at 5 and the dot at 11, so characters 6 to 10 give
    // "sword". A path that ends in a slash leaves start equal to end and gives an empty image
    // name.
    const std::size_t end = dot != String::npos && (slash == String::npos || dot > slash) ? dot : imageName.size();
    const String imageBase = end > start ? imageName.substr(start, end - start) : String();
    // With the atlas base "ui/main" and the picture "icons/sword.png" the result is
    // "gameres|ui/main:sword".
    return "gameres|" + atlasBase + ":" + imageBase;
}
}
