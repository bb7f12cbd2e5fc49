#pragma once

#include "engine/atlas/AtlasManager.h"
#include "engine/memory/String.h"

#include <CEGUI/ChainedXMLHandler.h>
#include <CEGUI/Image.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/Size.h>
#include <CEGUI/String.h>

#include <string>
#include <string_view>

namespace CEGUI
{
class Texture;
class XMLAttributes;
}

namespace GUI
{
// An image name split by where it comes from, as scanf's "%[^|]|%[^:]:%s" splits it: one field,
// a file of "gameres"; two, group "|" file; three, group "|" file ":" image of the imageset
// file + ".imageset". No fields: the empty name, a bar first, or a part of MaxPartBytes bytes or
// more (which the pattern's fixed buffers could not hold), none of them image names.
struct ImageNameParts
{
    static constexpr std::size_t MaxPartBytes = 128;

    int fields = 0;
    std::string group;
    std::string file;
    std::string image;
};
ImageNameParts splitImageName(std::string_view name);

// The client's side of the library's image manager: images named by where they come from are
// made on first use, from their file or from the imageset beside it; every imageset image is
// registered under the library's name imageset "/" image and under its source name texture ":"
// image; images are nine-grids unless an imageset entry names another type; and while a layout
// loads outside the editor, the game's PNG assets are asked for under the sprite atlas packed
// for that layout. Installed as the library manager's image source, so the library's lookups of
// unknown names and its imageset loads come here; it uninstalls itself when it goes. One
// imageset parse at a time, main thread only.
class ImageManagerClient : public CEGUI::ImageSource, public CEGUI::ChainedXMLHandler
{
public:
    explicit ImageManagerClient(CEGUI::ImageManager& manager);
    ~ImageManagerClient() override;
    ImageManagerClient(const ImageManagerClient&) = delete;
    ImageManagerClient& operator=(const ImageManagerClient&) = delete;

    // The client installed as the library manager's image source, or null.
    static ImageManagerClient* current();

    // The image, made on demand; CEGUI::UnknownObjectException "Image not defined: " + name when
    // there is none.
    CEGUI::Image& get(const CEGUI::String& name);
    // Whether the image exists once made on demand (the directory's imageset tried first); no
    // atlas redirection, nothing thrown for a missing file.
    bool isDefinedEx(const CEGUI::String& name);
    // Two images of the attributes' type ("NineGridImage" by default) from one factory, under
    // "name" and under "newName"; the library's exceptions for an empty or taken name (each
    // name in turn) and an unknown type.
    CEGUI::Image& create(const CEGUI::XMLAttributes& attributes);
    // Parses the imageset file (from the default imageset group when group is empty); a file that
    // cannot be read defines nothing. An imageset of another version than "2" throws
    // CEGUI::InvalidRequestException.
    void loadImageset(const CEGUI::String& fileName, const CEGUI::String& resourceGroup);
    // A texture named name from the file and one nine-grid image over the whole picture; nothing
    // when the texture exists. A library exception is logged at ERROR and not passed on.
    void addFromImageFileEx(const CEGUI::String& name, const CEGUI::String& fileName,
                            const CEGUI::String& resourceGroup);
    // The imageset that stands for the path's directory (its part up to the last "/" +
    // ".imageset", default group); nothing for a path without a "/".
    void loadDirectoryImageset(const CEGUI::String& path);

    // The library's lookups of unknown names, and its imageset loads.
    void createOnDemand(CEGUI::ImageManager& manager, const CEGUI::String& name) override;
    bool loadImageset(CEGUI::ImageManager& manager, const CEGUI::String& fileName,
                      const CEGUI::String& resourceGroup) override;

    const CEGUI::String& getSchemaName() const override;
    const CEGUI::String& getDefaultResourceGroup() const override;

    ZEPH::AtlasManager& getAtlasManager() { return m_atlases; }

protected:
    // What the atlas redirection reads: the engine root's editor switch and the final file name
    // of the layout the GUI manager is loading (empty outside a load).
    virtual bool runsAsEditor() const;
    virtual const ZEPH::String& loadingLayoutPath() const;

    void elementStartLocal(const CEGUI::String& element, const CEGUI::XMLAttributes& attributes) override;
    void elementEndLocal(const CEGUI::String& element) override;

private:
    void elementImagesetStart(const CEGUI::XMLAttributes& attributes);
    void elementImageStart(const CEGUI::XMLAttributes& attributes);
    // The library's get, with its on-demand creation made as get makes it.
    CEGUI::Image& lookUp(const CEGUI::String& name);
    // The grammar's loads for a name that is not registered; false when it is no image name.
    bool makeOnDemand(const CEGUI::String& name, bool directoryFirst);
    const CEGUI::String& groupOrDefault(const CEGUI::String& group) const;

    CEGUI::ImageManager& d_manager;
    ZEPH::AtlasManager m_atlases;
    // The imageset being parsed.
    CEGUI::String d_imagesetDir;
    CEGUI::String d_imagesetGroup;
    CEGUI::String d_imagesetName;
    CEGUI::Texture* d_imagesetTexture = nullptr;
    CEGUI::AutoScaledMode d_imagesetAutoScaled = CEGUI::ASM_Disabled;
    CEGUI::Sizef d_imagesetNativeResolution{640.0f, 480.0f};
    bool d_parsing = false;
    // Set while get asks the library's get.
    bool d_getting = false;
};
}
