#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>

namespace tinyxml2
{
class XMLDocument;
}

namespace ZEPH
{
class Texture;

// The ".imageset" atlases: XML lists of named sub-images packed into one texture, in the GUI
// library's imageset format. Atlases are kept by the name they were asked for; a picture path
// becomes the reference "gameres|<atlas>:<image>" that the GUI bridge resolves. Main thread.
//
//   <AnyName name="..." imagefile="..." nativeHorzRes="..." nativeVertRes="...">
//     <AnyName name="..." xPos="..." yPos="..." width="..." height="..."/>   one an image
//   </AnyName>
// Missing numbers read 0, missing texts empty.
class AtlasManager
{
public:
    struct Image
    {
        String name;
        std::int32_t xPos = 0;
        std::int32_t yPos = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    // Hashed: an imageset of thousands of images is filled without a search by text per image.
    struct ImageNameHash
    {
        std::size_t operator()(const String& name) const { return std::hash<std::string_view>{}(name); }
    };
    using ImageMap =
        std::unordered_map<String, Image, ImageNameHash, std::equal_to<String>, SA<std::pair<const String, Image>>>;

    struct Atlas
    {
        // The ".imageset" path; empty while the atlas is not loaded.
        String file;
        String name;
        String imagefile;
        std::int32_t nativeHorzRes = 0;
        std::int32_t nativeVertRes = 0;
        ImageMap images;
        Texture* texture = nullptr;
    };
    using AtlasMap = std::map<String, Atlas, std::less<String>, SA<std::pair<const String, Atlas>>>;

    // Loads (or reloads) "<name without its extension>.imageset" and its ".png" texture. The
    // record exists afterwards, empty when the file is missing or broken (one ERROR).
    Atlas& loadAtlas(const String& name);
    // The record, inserted empty when missing.
    Atlas& getAtlas(const String& name);
    // "gameres|" + the atlas file below the root folder without its extension + ":" + the
    // picture's file name without its extension; the picture path unchanged when the atlas did
    // not load. Loads the atlas first when it was never asked for.
    String getImageReference(const String& atlasName, const String& imageName);

    const AtlasMap& getAtlases() const { return m_atlases; }

    // Fills the atlas from imageset text (its file and texture untouched); false when the text
    // is not XML.
    static bool parseImageset(const char* text, std::size_t size, Atlas& atlas);

private:
    static void readImageset(const tinyxml2::XMLDocument& document, Atlas& atlas);

    AtlasMap m_atlases;
};
}
