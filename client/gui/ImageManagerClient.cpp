/*
 * Finds GUI images by name and makes the ones that are not registered yet. A lookup through get,
 * isDefinedEx or the library's createOnDemand hook ends in makeOnDemand, which splits the name and
 * either loads a single picture or parses an imageset. During a parse loadImageset sets the
 * directory, group and parsing flag, the Imageset element adds the texture and defaults, and Image
 * elements build on these, so that order matters. d_getting tells createOnDemand whether the
 * request came from get, whose caller receives the exceptions, or from elsewhere in the library,
 * where they are logged.
 */
#include "client/gui/ImageManagerClient.h"

#include "client/gui/CeguiExt.h"
#include "client/gui/GUIManager.h"
#include "client/gui/GUITexture.h"
#include "client/gui/NineGridImage.h"

#include "engine/log/Log.h"
#include "engine/root/Root.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Logger.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/Texture.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLParser.h>

#include <cstdio>

namespace GUI
{
namespace
{
const CEGUI::String SchemaName("Imageset.xsd");
const CEGUI::String ImagesetElement("Imageset");
const CEGUI::String ImageElement("Image");
const CEGUI::String NameAttribute("name");
const CEGUI::String NewNameAttribute("newName");
const CEGUI::String TypeAttribute("type");
const CEGUI::String TextureAttribute("texture");
const CEGUI::String ImageFileAttribute("imagefile");
const CEGUI::String VersionAttribute("version");
const CEGUI::String AutoScaledAttribute("autoScaled");
const CEGUI::String NativeHorzResAttribute("nativeHorzRes");
const CEGUI::String NativeVertResAttribute("nativeVertRes");
const CEGUI::String NativeVersion("2");
const CEGUI::String FileGroup("gameres");

bool isScanfSpace(char c)
{
    // Compared byte by byte, so the answer does not depend on the locale and bytes above 127 need
    // no cast.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void logStandard(const CEGUI::String& message)
{
    CEGUI::Logger::getSingleton().logEvent(message, CEGUI::Standard);
}

CEGUI::String printedFloat(float value)
{
    char text[32];
    // %g prints six significant digits and drops trailing zeros: 640 becomes "640" and 1920.5
    // becomes "1920.5". The longest result fits easily in 32 bytes.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return CEGUI::String(text);
}

// The empty name and a taken one are refused, in that order.
void checkNewName(const CEGUI::ImageManager& manager, const CEGUI::String& name)
{
    if (name.empty())
        CEGUI_THROW(CEGUI::InvalidRequestException("Invalid (empty) image name passed to create."));
    if (manager.isDefined(name))
        CEGUI_THROW(CEGUI::AlreadyExistsException("Image already exists: " + name));
}

bool contains(const CEGUI::String& text, const char* part)
{
    return text.find(part) != CEGUI::String::npos;
}

CEGUI::String libraryText(const std::string& text)
{
    return toCegui(text);
}
}

// Works left to right and raises fields as each part is matched, so a caller can switch on the
// count. For "gameres|ui/set:ok" the bar is at 7 and the colon at 14, giving group "gameres", file
// "ui/set", image "ok" and 3 fields.
ImageNameParts splitImageName(std::string_view name)
{
    ImageNameParts parts;
    constexpr std::size_t npos = std::string_view::npos;
    // "%[^|]": at least one byte up to the first bar.
    const std::size_t bar = name.find('|');
    const std::size_t groupEnd = bar == npos ? name.size() : bar;
    // A part may have at most 127 bytes; at 128 the result keeps 0 fields.
    if (groupEnd == 0 || groupEnd >= ImageNameParts::MaxPartBytes)
        return parts;
    parts.group.assign(name.substr(0, groupEnd));
    parts.fields = 1;
    if (bar == npos)
        return parts;
    // "|%[^:]": at least one byte up to the first colon.
    const std::size_t fileStart = bar + 1;
    const std::size_t colon = name.find(':', fileStart);
    const std::size_t fileEnd = colon == npos ? name.size() : colon;
    if (fileEnd == fileStart)
        return parts;
    // An over-long file voids the group as well: handing back parts would report one field, and
    // makeOnDemand would take the name for a plain file.
    if (fileEnd - fileStart >= ImageNameParts::MaxPartBytes)
        return ImageNameParts();
    parts.file.assign(name.substr(fileStart, fileEnd - fileStart));
    parts.fields = 2;
    if (colon == npos)
        return parts;
    // ":%s": blanks skipped, then at least one byte up to the next blank.
    std::size_t imageStart = colon + 1;
    while (imageStart < name.size() && isScanfSpace(name[imageStart]))
        ++imageStart;
    std::size_t imageEnd = imageStart;
    while (imageEnd < name.size() && !isScanfSpace(name[imageEnd]))
        ++imageEnd;
    // Nothing but blanks after the colon leaves two fields, a group and a file.
    if (imageEnd == imageStart)
        return parts;
    if (imageEnd - imageStart >= ImageNameParts::MaxPartBytes)
        return ImageNameParts();
    parts.image.assign(name.substr(imageStart, imageEnd - imageStart));
    parts.fields = 3;
    return parts;
}

ImageManagerClient::ImageManagerClient(CEGUI::ImageManager& manager) : d_manager(manager)
{
    // The manager keeps this object's address, so it has to stay in place until the destructor
    // takes it out again.
    d_manager.setImageSource(this);
}

ImageManagerClient::~ImageManagerClient()
{
    // The library's system may have gone first, and its manager with it.
    if (CEGUI::ImageManager::getSingletonPtr() == &d_manager && d_manager.getImageSource() == this)
        d_manager.setImageSource(nullptr);
}

ImageManagerClient* ImageManagerClient::current()
{
    CEGUI::ImageManager* manager = CEGUI::ImageManager::getSingletonPtr();
    return manager != nullptr ? dynamic_cast<ImageManagerClient*>(manager->getImageSource()) : nullptr;
}

bool ImageManagerClient::runsAsEditor() const
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // Without an engine root the client counts as not being the editor, so get may redirect to the
    // atlas.
    return root != nullptr && root->isEditor();
}

const ZEPH::String& ImageManagerClient::loadingLayoutPath() const
{
    // Static, because the function returns a reference and must have an empty string to refer to
    // when there is no GUI manager.
    static const ZEPH::String none;
    const GUIManager* gui = GUIManager::Instance();
    return gui != nullptr ? gui->getLoadingLayoutPath() : none;
}

const CEGUI::String& ImageManagerClient::groupOrDefault(const CEGUI::String& group) const
{
    // Returns a reference, possibly to the argument itself, so the argument has to outlive the
    // result's use.
    return group.empty() ? CEGUI::ImageManager::getImagesetDefaultResourceGroup() : group;
}

CEGUI::Image& ImageManagerClient::get(const CEGUI::String& name)
{
    // A layout's PNG assets were packed into the atlas beside it.
    if (!runsAsEditor())
    {
        const ZEPH::String& layout = loadingLayoutPath();
        // All three must hold: a layout is loading, and the name contains both ".png" and
        // "gameres|asset", as in "gameres|asset/a.png". Other names are looked up unchanged.
        if (!layout.empty() && contains(name, ".png") && contains(name, "gameres|asset"))
            return lookUp(toCegui(m_atlases.getImageReference(layout, fromCegui(name))));
    }
    return lookUp(name);
}

CEGUI::Image& ImageManagerClient::lookUp(const CEGUI::String& name)
{
    // One registry search for a defined name; a missing one reaches createOnDemand, which makes
    // it as get does, and the library raises "Image not defined: " when it still is not.
    const bool wasGetting = d_getting;
    d_getting = true;
    // The library's get throws for an image that stays undefined. Putting the flag back in a
    // destructor covers that exit too; a flag left true would make a later library lookup behave
    // as if get had asked.
    struct Restore
    {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{d_getting, wasGetting};
    return d_manager.get(name);
}

bool ImageManagerClient::isDefinedEx(const CEGUI::String& name)
{
    if (d_manager.isDefined(name))
        return true;
    // makeOnDemand returns true once the name could be split, even if the load failed and was only
    // logged, so the registry has to be asked again.
    return makeOnDemand(name, true) && d_manager.isDefined(name);
}

bool ImageManagerClient::makeOnDemand(const CEGUI::String& name, bool directoryFirst)
{
    const ImageNameParts parts = splitImageName(name.c_str());
    switch (parts.fields)
    {
    case 1:
        // For "ui/icon.png" this parses "ui.imageset" first, and the single file is loaded only if
        // that did not define the name.
        if (directoryFirst)
        {
            loadDirectoryImageset(name);
            if (d_manager.isDefined(name))
                return true;
        }
        addFromImageFileEx(name, name, FileGroup);
        return true;
    case 2:
    {
        const CEGUI::String file = libraryText(parts.file);
        if (directoryFirst)
        {
            loadDirectoryImageset(file);
            if (d_manager.isDefined(name))
                return true;
        }
        // Image and texture are registered under the full name, group included, while only the
        // second part names the file.
        addFromImageFileEx(name, file, libraryText(parts.group));
        return true;
    }
    case 3:
        // "gameres|ui/set:ok" parses "ui/set.imageset" from "gameres". The image is then found
        // only if the Imageset's own name attribute is "set", since elementImagesetStart builds
        // the registered name from that attribute.
        loadImageset(libraryText(parts.file) + ".imageset", libraryText(parts.group));
        return true;
    default:
        return false;
    }
}

void ImageManagerClient::createOnDemand(CEGUI::ImageManager&, const CEGUI::String& name)
{
    // Within get, no directory imageset is tried and exceptions reach get's caller.
    if (d_getting)
    {
        // Cleared before the load, so a nested lookup by the library during it takes the catching
        // path below; lookUp restores the flag.
        d_getting = false;
        makeOnDemand(name, false);
        return;
    }
    // The library's other callers expect no exception from the lookup itself.
    CEGUI_TRY
    {
        makeOnDemand(name, true);
    }
    CEGUI_CATCH (const CEGUI::Exception& e)
    {
        ZEPH_LOG_ERROR("GUI image '%s' error: %s", name.c_str(), e.getMessage().c_str());
    }
}

bool ImageManagerClient::loadImageset(CEGUI::ImageManager&, const CEGUI::String& fileName,
                                      const CEGUI::String& resourceGroup)
{
    loadImageset(fileName, resourceGroup);
    return true;
}

void ImageManagerClient::loadDirectoryImageset(const CEGUI::String& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == CEGUI::String::npos)
        return;
    // "ui/icons/a.png" leads to "ui/icons.imageset", which lies beside the directory, not in it;
    // the empty group selects the default one.
    loadImageset(path.substr(0, slash) + ".imageset", CEGUI::String());
}

void ImageManagerClient::loadImageset(const CEGUI::String& fileName, const CEGUI::String& resourceGroup)
{
    // The parse state is the manager's: an imageset met while another is parsed is refused.
    if (d_parsing)
    {
        ZEPH_LOG_ERROR("GUI imageset '%s' asked for while another is parsed", fileName.c_str());
        return;
    }
    const std::size_t slash = fileName.rfind('/');
    // The slash is kept, so the directory can be put straight in front of a file name:
    // "ui/set.imageset" gives "ui/".
    d_imagesetDir = slash == CEGUI::String::npos ? CEGUI::String() : fileName.substr(0, slash + 1);
    d_imagesetGroup = groupOrDefault(resourceGroup);
    // Forgets the texture of an earlier imageset, so that elementImageStart can tell an Image that
    // comes before its Imageset.
    d_imagesetTexture = nullptr;
    d_parsing = true;
    // Runs on a throw as well. With d_parsing left true every later imageset would be refused, and
    // a handler chained by an unfinished image would still be in place at the next parse.
    struct EndOfParse
    {
        ImageManagerClient& client;
        ~EndOfParse()
        {
            client.d_parsing = false;
            client.cleanupChainedHandler();
        }
    } endOfParse{*this};
    CEGUI::System::getSingleton().getXMLParser()->parseXMLFile(*this, fileName, SchemaName, d_imagesetGroup);
}

const CEGUI::String& ImageManagerClient::getSchemaName() const
{
    return SchemaName;
}

const CEGUI::String& ImageManagerClient::getDefaultResourceGroup() const
{
    return CEGUI::ImageManager::getImagesetDefaultResourceGroup();
}

void ImageManagerClient::elementStartLocal(const CEGUI::String& element, const CEGUI::XMLAttributes& attributes)
{
    if (element == ImageElement)
        elementImageStart(attributes);
    else if (element == ImagesetElement)
        elementImagesetStart(attributes);
    else
        CEGUI::Logger::getSingleton().logEvent("[ImageManager] Unknown XML element encountered: <" + element + ">",
                                               CEGUI::Errors);
}

void ImageManagerClient::elementEndLocal(const CEGUI::String&)
{
}

void ImageManagerClient::elementImagesetStart(const CEGUI::XMLAttributes& attributes)
{
    d_imagesetName = attributes.getValueAsString(NameAttribute);
    // With group "gameres", directory "ui/" and name "set" this is "gameres|ui/set", the prefix of
    // the images' source names.
    const CEGUI::String textureName = d_imagesetGroup + "|" + d_imagesetDir + d_imagesetName;
    const CEGUI::String file = d_imagesetDir + attributes.getValueAsString(ImageFileAttribute);

    logStandard("[ImageManager] Started creation of Imageset from XML definition:");
    logStandard("[ImageManager] ---- CEGUI Imageset name: " + textureName);
    logStandard("[ImageManager] ---- Source texture file: " + file);
    logStandard("[ImageManager] ---- Source texture resource group: " +
                (d_imagesetGroup.empty() ? CEGUI::String("(Default)") : d_imagesetGroup));

    // The library's own version check and text.
    const CEGUI::String version = attributes.getValueAsString(VersionAttribute, "unknown");
    // An absent version reads as "unknown" and is refused like a wrong one, before a texture is
    // made.
    if (version != NativeVersion)
        CEGUI_THROW(CEGUI::InvalidRequestException(
            "You are attempting to load an imageset of version '" + version +
            "' but this CEGUI version is only meant to load imagesets of version '" + NativeVersion +
            "'. Consider using the migrate.py script bundled with CEGUI Unified Editor to migrate your data."));

    CEGUI::Renderer* renderer = CEGUI::System::getSingleton().getRenderer();
    if (renderer->isTextureDefined(textureName))
    {
        logStandard("[ImageManager] WARNING: Using existing texture: " + textureName);
        d_imagesetTexture = &renderer->getTexture(textureName);
    }
    else
    {
        d_imagesetTexture = &renderer->createTexture(textureName, file, groupOrDefault(d_imagesetGroup));
    }

    d_imagesetNativeResolution = CEGUI::Sizef(attributes.getValueAsFloat(NativeHorzResAttribute, 640.0f),
                                              attributes.getValueAsFloat(NativeVertResAttribute, 480.0f));
    d_imagesetAutoScaled = CEGUI::PropertyHelper<CEGUI::AutoScaledMode>::fromString(
        attributes.getValueAsString(AutoScaledAttribute, "false"));
}

void ImageManagerClient::elementImageStart(const CEGUI::XMLAttributes& attributes)
{
    if (d_imagesetTexture == nullptr)
    {
        CEGUI::Logger::getSingleton().logEvent("[ImageManager] Image element outside an Imageset", CEGUI::Errors);
        return;
    }
    const CEGUI::String imageName = attributes.getValueAsString(NameAttribute);
    const CEGUI::String libraryName = d_imagesetName + "/" + imageName;
    const CEGUI::String sourceName = d_imagesetTexture->getName() + ":" + imageName;
    // One taken name is enough to skip the entry, because create registers both names or neither.
    for (const CEGUI::String* name : {&libraryName, &sourceName})
        if (d_manager.isDefined(*name))
        {
            logStandard("[ImageManager] WARNING: Using existing image :" + *name);
            return;
        }

    CEGUI::XMLAttributes rewritten(attributes);
    // add replaces the value of an attribute that is already there, so the entry's short name
    // gives way to the full one.
    rewritten.add(NameAttribute, libraryName);
    rewritten.add(NewNameAttribute, sourceName);
    // From here on values are filled in only where the entry has none, so its own settings win
    // over the imageset's.
    if (!rewritten.exists(TextureAttribute))
        rewritten.add(TextureAttribute, d_imagesetTexture->getName());
    if (!rewritten.exists(AutoScaledAttribute))
        rewritten.add(AutoScaledAttribute, CEGUI::PropertyHelper<CEGUI::AutoScaledMode>::toString(d_imagesetAutoScaled));
    if (!rewritten.exists(NativeHorzResAttribute))
        rewritten.add(NativeHorzResAttribute, printedFloat(d_imagesetNativeResolution.d_width));
    if (!rewritten.exists(NativeVertResAttribute))
        rewritten.add(NativeVertResAttribute, printedFloat(d_imagesetNativeResolution.d_height));

    // The image reads its own child elements; it stays the manager's.
    d_deleteChaniedHandler = false;
    d_chainedHandler = &create(rewritten);
}

CEGUI::Image& ImageManagerClient::create(const CEGUI::XMLAttributes& attributes)
{
    const CEGUI::String type = attributes.getValueAsString(TypeAttribute, NineGridImage::TypeName);
    const CEGUI::String name = attributes.getValueAsString(NameAttribute);
    const CEGUI::String secondName = attributes.getValueAsString(NewNameAttribute);
    // Both names are checked before anything is made, so a refusal here leaves the registry
    // unchanged.
    checkNewName(d_manager, name);
    checkNewName(d_manager, secondName);
    if (!d_manager.isImageTypeAvailable(type))
        CEGUI_THROW(CEGUI::UnknownObjectException("Unknown Image type: " + type));

    // The library's create makes each image through the type's factory and logs
    // "[ImageManager] Created image: '<name>' (<address>) of type: <type>" for it.
    CEGUI::XMLAttributes first(attributes);
    // Writes the type back, so the library sees the default when the entry named none.
    first.add(TypeAttribute, type);
    CEGUI::Image& image = d_manager.create(first);
    CEGUI::XMLAttributes second(first);
    second.add(NameAttribute, secondName);
    CEGUI_TRY
    {
        d_manager.create(second);
    }
    CEGUI_CATCH (...)
    {
        // Takes the first image out again, so a failure does not leave it registered without its
        // twin.
        d_manager.destroy(name);
        CEGUI_RETHROW;
    }
    return image;
}

void ImageManagerClient::addFromImageFileEx(const CEGUI::String& name, const CEGUI::String& fileName,
                                            const CEGUI::String& resourceGroup)
{
    CEGUI::Renderer* renderer = CEGUI::System::getSingleton().getRenderer();
    if (renderer->isTextureDefined(name))
        return;
    CEGUI_TRY
    {
        CEGUI::Texture& texture = renderer->createTexture(name, fileName, groupOrDefault(resourceGroup));
        CEGUI::Image& image = d_manager.create(NineGridImage::TypeName, name);
        auto* basic = dynamic_cast<CEGUI::BasicImage*>(&image);
        if (basic == nullptr)
            return;
        basic->setTexture(&texture);
        // A picture still downloading gets its area from the texture once it arrives.
        const auto* engineTexture = dynamic_cast<const GUITexture*>(&texture);
        if (engineTexture != nullptr && engineTexture->isDownloading())
            return;
        basic->setArea(CEGUI::Rectf(CEGUI::Vector2f(0.0f, 0.0f), texture.getOriginalDataSize()));
    }
    CEGUI_CATCH (const CEGUI::Exception& e)
    {
        ZEPH_LOG_ERROR("GUI load image from file '%s' error: %s", fileName.c_str(), e.getMessage().c_str());
    }
}
}
