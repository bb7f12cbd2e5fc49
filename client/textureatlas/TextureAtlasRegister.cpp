/*
 * Owns the atlases and sends each image either to a packed memory atlas or, when a side is over
 * MaxMemImageSide, to a single-file atlas. An image that does not open is requested as a download,
 * and a queued event later calls addMemTextureAtlas again with the same names. Searches walk
 * m_atlases from the front and stop at the first hit. The atlas list changes only under
 * ChangeLock, whose depth count lets one change call another, while readers share the same mutex.
 */
#include "client/textureatlas/TextureAtlasRegister.h"

#include "client/textureatlas/SingleFileTextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegisterEvent.h"
#include "engine/image/Image.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/texture/Texture.h"
#include "engine/thread/StreamThread.h"
#include "engine/util/PathUtil.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace QUADRON
{
namespace
{
// Serials start at 1, so the 0 that an event keeps for a null register matches no register.
std::uint64_t nextRegisterSerial()
{
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

// Its one sprite; the texture is the texture manager's, shared by every holder of the image's name.
constexpr std::size_t SingleFileAtlasBytes = sizeof(SingleFileTextureAtlas) + sizeof(AtlasSprite);

// The caller owns the image. A missing image manager and an image that does not open both come
// back as null.
std::unique_ptr<ZEPH::Image> openAtlasImage(const ZEPH::String& path)
{
    const ZEPH::ImageManager* images = ZEPH::ImageManager::Instance();
    return std::unique_ptr<ZEPH::Image>(images != nullptr ? images->openImage(path) : nullptr);
}
}

TextureAtlasRegister::TextureAtlasRegister()
    : m_nSerial(nextRegisterSerial())
{
}

TextureAtlasRegister::~TextureAtlasRegister()
{
    // Waits until the readers have let go before the atlases they may be reading are deleted. The
    // lock is released at the end of this body, while the depth count it uses still exists. The
    // script charges are a member and end after that, once the atlases are gone.
    const ChangeLock change(*this);
    for (TextureAtlas* atlas : m_atlases)
        delete atlas;
    m_atlases.clear();
    for (TextureAtlas* atlas : m_replacedAtlases)
        delete atlas;
    m_replacedAtlases.clear();
}

// One mutex for the whole process, not one per register, so it outlives each register and readLock
// needs no instance.
std::shared_mutex& TextureAtlasRegister::atlasMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

std::shared_lock<std::shared_mutex> TextureAtlasRegister::readLock()
{
    return std::shared_lock<std::shared_mutex>(atlasMutex());
}

TextureAtlasRegister::ChangeLock::ChangeLock(TextureAtlasRegister& atlases)
    : m_atlases(atlases)
{
    // Only the outermost change locks, because a std::shared_mutex must not be locked again by the
    // thread that holds it. An oversize replacement goes replaceMemTextureAtlas,
    // addSingleFileTextureAtlas, replaceSingleFileTextureAtlas: the depth runs 1, 2, 3, with one
    // lock at the first and one unlock when it is back at 0. The count is a plain integer, which
    // is why changes must stay on one thread.
    if (m_atlases.m_nChangeDepth++ == 0)
        atlasMutex().lock();
}

TextureAtlasRegister::ChangeLock::~ChangeLock()
{
    if (--m_atlases.m_nChangeDepth == 0)
        atlasMutex().unlock();
}

// The state charged before is kept and put back by the destructor, so scopes nest and must end in
// reverse order. A null L turns charging off for the inner scope.
TextureAtlasRegister::ScriptCharges::ScriptCharges(TextureAtlasRegister& atlases, lua_State* L)
    : m_atlases(atlases)
    , m_pOuter(std::exchange(atlases.m_pChargedState, L))
{
}

TextureAtlasRegister::ScriptCharges::~ScriptCharges() { m_atlases.m_pChargedState = m_pOuter; }

void TextureAtlasRegister::chargeNewAtlas(std::size_t bytes)
{
    if (m_pChargedState == nullptr)
        return;
    // The charge record's own size is added to the atlas's, since the record too is kept until the
    // register goes.
    m_scriptCharges.push_back(LUA_REGISTER::NativeCharge::take(
        m_pChargedState, bytes + sizeof(LUA_REGISTER::NativeCharge), LUA_REGISTER::NativeCharge::EndedBy::Owner));
}

TextureAtlas* TextureAtlasRegister::findAtlas(const ZEPH::String& name) const
{
    const auto found = std::find_if(m_atlases.begin(), m_atlases.end(),
                                    [&](const TextureAtlas* atlas) { return atlas->getName() == name; });
    return found != m_atlases.end() ? *found : nullptr;
}

// Tries "ui", then "ui@1", "ui@2" and so on. A name held by another kind of atlas gives null and
// is passed over. The loop ends at the first free name at the latest, because a new atlas is
// returned without asking hasRoom.
MemTextureAtlas* TextureAtlasRegister::getTextureAtlas(const ZEPH::String& name, std::int32_t width,
                                                       std::int32_t height, std::int32_t count)
{
    const ChangeLock change(*this);
    for (std::uint64_t number = 0;; ++number)
    {
        const ZEPH::String candidate =
            number == 0 ? name : name + "@" + ZEPH::String(std::to_string(number).c_str());
        // Must be read before the next call, which creates the atlas: afterwards the name would be
        // held in either case.
        const bool held = findAtlas(candidate) != nullptr;
        MemTextureAtlas* atlas = getTextureAtlas<MemTextureAtlas>(candidate, true);
        if (atlas != nullptr && (!held || atlas->hasRoom(width, height, count)))
            return atlas;
    }
}

void TextureAtlasRegister::addMemTextureAtlas(const ZEPH::String& atlasname, const ZEPH::String& imagePath,
                                              bool checkIsExsit)
{
    addMemTextureAtlas(atlasname, ZEPH::StringVector{imagePath}, checkIsExsit);
}

void TextureAtlasRegister::addMemTextureAtlas(const ZEPH::String& atlasname, const ZEPH::StringVector& imagePaths,
                                              bool checkIsExsit)
{
    // Declared before the upload batch so that it is destroyed after it: the batch ends while the
    // lock is still held.
    const ChangeLock change(*this);
    // Within the change lock nothing draws the atlases: a band of images goes up at once.
    const MemTextureAtlas::UploadBatch uploads;
    for (const ZEPH::String& imagePath : imagePaths)
    {
        // The search covers all atlases, not just the named one, so an image already held anywhere
        // is skipped before it is opened.
        if (checkIsExsit && findSprite(imagePath) != nullptr)
            continue;
        if (const std::unique_ptr<ZEPH::Image> image = openAtlasImage(imagePath))
            addOpenedImage(atlasname, imagePath, checkIsExsit, *image);
        else
            requestDownload(atlasname, imagePath, checkIsExsit);
    }
}

void TextureAtlasRegister::addOpenedImage(const ZEPH::String& atlasname, const ZEPH::String& imagePath,
                                          bool checkIsExsit, const ZEPH::Image& image)
{
    const auto width = std::int32_t(image.getWidth());
    const auto height = std::int32_t(image.getHeight());
    // One side is enough: 511 by 511 is packed, while 512 by 16 becomes an atlas of its own.
    if (width > MaxMemImageSide || height > MaxMemImageSide)
    {
        ZEPH_LOG_DEBUG(" tex too big, use single texAtlas, atlasname: %s, imagePath: %s, checkIsExsit: %d",
                       atlasname.c_str(), imagePath.c_str(), checkIsExsit ? 1 : 0);
        addSingleFileTextureAtlas(atlasname, imagePath, false);
        return;
    }
    MemTextureAtlas* atlas = getTextureAtlas<MemTextureAtlas>(atlasname, true);
    // Only a lack of room leads on to a numbered atlas; after any other failure another atlas is
    // not tried. A null atlas, whose name belongs to another kind, also goes on to the numbered
    // names.
    if (atlas != nullptr && (atlas->addImage(imagePath, image, false) ||
                             atlas->getStatus() != MemTextureAtlas::StatusNoRoom))
        return;
    getTextureAtlas(atlasname, width, height, 1)->addImage(imagePath, image, false);
}

void TextureAtlasRegister::requestDownload(const ZEPH::String& atlasname, const ZEPH::String& imagePath,
                                           bool checkIsExsit)
{
    ZEPH::ResourceDownloadManager* downloads = ZEPH::ResourceDownloadManager::instance();
    // When the download is not accepted no event is queued, as there would be no file to wait for.
    if (downloads == nullptr || !downloads->tryDownloadResource(imagePath, nullptr))
        return;
    ZEPH::StreamThread* stream = ZEPH::StreamThread::Instance();
    if (stream != nullptr && stream->IsRunning())
        stream->AddRequest(new TextureAtlasRegisterEvent(this, imagePath, checkIsExsit, atlasname), false);
}

void TextureAtlasRegister::addMemTextureFolder(const ZEPH::String& atlasname, const ZEPH::String& folder)
{
    const ChangeLock change(*this);
    getTextureAtlas<MemTextureAtlas>(atlasname, true);
    ZEPH::StringVector files;
    ZEPH::PathUtil::EnumFilesInDir(files, folder, false, false, false, true, false);
    // Passing true leaves out files whose sprites are already held. The lock taken above spans
    // both steps, so readers see the folder's images appear together.
    addMemTextureAtlas(atlasname, files, true);
}

bool TextureAtlasRegister::replaceMemTextureAtlas(const ZEPH::String& atlasname, const ZEPH::String& imagePath)
{
    const ChangeLock change(*this);
    // The sprite may be in any atlas, but the new pixels go to the atlas called atlasname or one
    // of its numbered followers.
    if (findSprite(imagePath) == nullptr)
        return false;
    const std::unique_ptr<ZEPH::Image> image = openAtlasImage(imagePath);
    if (!image)
        return false;
    const auto width = std::int32_t(image->getWidth());
    const auto height = std::int32_t(image->getHeight());
    if (width > MaxMemImageSide || height > MaxMemImageSide)
    {
        // With replace set, the single-file atlas takes the place of whatever atlas holds the name
        // now.
        addSingleFileTextureAtlas(atlasname, imagePath, true);
        return true;
    }
    MemTextureAtlas* atlas = getTextureAtlas<MemTextureAtlas>(atlasname, false);
    if (atlas != nullptr && !atlas->addImage(imagePath, *image, true) &&
        atlas->getStatus() == MemTextureAtlas::StatusNoRoom)
        getTextureAtlas(atlasname, width, height, 1)->addImage(imagePath, *image, true);
    return true;
}

void TextureAtlasRegister::addSingleFileTextureAtlas(const ZEPH::String& atlasname, const ZEPH::String& imagePath,
                                                     bool replace)
{
    const ChangeLock change(*this);
    // A free name gets a new atlas whatever replace says; a held name without replace leaves the
    // list as it is.
    if (findAtlas(atlasname) == nullptr)
    {
        chargeNewAtlas(SingleFileAtlasBytes);
        m_atlases.push_back(new SingleFileTextureAtlas(atlasname, imagePath));
    }
    else if (replace)
        replaceSingleFileTextureAtlas(atlasname, imagePath);
}

TextureAtlas* TextureAtlasRegister::replaceSingleFileTextureAtlas(const ZEPH::String& atlasname,
                                                                  const ZEPH::String& imagePath)
{
    const ChangeLock change(*this);
    // Charged before the atlas is allocated, so a charge that is refused leaves no atlas behind
    // without an owner.
    chargeNewAtlas(SingleFileAtlasBytes);
    auto* atlas = new SingleFileTextureAtlas(atlasname, imagePath);
    const auto held = std::find_if(m_atlases.begin(), m_atlases.end(),
                                   [&](const TextureAtlas* other) { return other->getName() == atlasname; });
    if (held == m_atlases.end())
    {
        m_atlases.push_back(atlas);
        return atlas;
    }
    // The old pointer is saved before its place is overwritten, or nothing could delete that atlas
    // later. Writing in place also keeps the indexes of the other atlases.
    m_replacedAtlases.push_back(*held);
    *held = atlas;
    return atlas;
}

AtlasSprite* TextureAtlasRegister::findSprite(const ZEPH::String& name)
{
    TextureAtlas* atlas = nullptr;
    std::int32_t index = -1;
    return findSprite(name, atlas, index);
}

// On a miss atlas and index are left untouched, so a caller that reads them must set them first or
// check the result for null.
AtlasSprite* TextureAtlasRegister::findSprite(const ZEPH::String& name, TextureAtlas*& atlas, std::int32_t& index)
{
    for (TextureAtlas* candidate : m_atlases)
    {
        const std::int32_t position = candidate->findSpritePosition(name);
        if (position < 0)
            continue;
        atlas = candidate;
        index = position;
        return candidate->getSpriteByIndex(position);
    }
    return nullptr;
}

// Compares the texture's own name, which can differ from the atlas's name, and passes over atlases
// without a texture.
ZEPH::Texture* TextureAtlasRegister::findTextureByName(const ZEPH::String& name) const
{
    for (const TextureAtlas* atlas : m_atlases)
        if (atlas->getTexture() != nullptr && atlas->getTexture()->getName() == name)
            return atlas->getTexture();
    return nullptr;
}

ZEPH::Texture* TextureAtlasRegister::findOrAddSingleFileTexture(const ZEPH::String& name)
{
    if (ZEPH::Texture* texture = findTextureByName(name))
        return texture;
    addSingleFileTextureAtlas(name, name, false);
    // The add reports no result, so the search is run again. It still gives null when the name was
    // already held by an atlas whose texture is missing or named otherwise, because then nothing
    // was added.
    return findTextureByName(name);
}
}
