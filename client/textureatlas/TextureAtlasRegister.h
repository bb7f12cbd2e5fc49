#pragma once

#include "client/textureatlas/MemTextureAtlas.h"
#include "client/textureatlas/TextureAtlas.h"
#include "engine/log/Log.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"
#include "engine/util/Singleton.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace ZEPH
{
class Texture;
}

namespace QUADRON
{
// The client's named texture atlases: small images packed into memory atlases, large ones used
// whole as single-file atlases, sprites found by image name. Registration order is the order of
// every search. Images that are not on disk yet are downloaded and added in a later frame.
// Changed on the main thread only; made at every game start and deleted at its tear-down.
// Section builds read atlases and sprites on the tessellation thread while the main thread
// draws (and may add or replace images): they hold readLock, and every change holds the lock
// alone, so a build never meets a sprite table or the atlas list in the middle of a change.
class TextureAtlasRegister : public ZEPH::Singleton<TextureAtlasRegister>
{
public:
    static constexpr std::int32_t MaxMemImageSide = 511;

    TextureAtlasRegister();
    ~TextureAtlasRegister();
    TextureAtlasRegister(const TextureAtlasRegister&) = delete;
    TextureAtlasRegister& operator=(const TextureAtlasRegister&) = delete;

    // Held while reading atlases or sprites off the main thread; sprite pointers stay valid
    // until it is released. Never held while changing the register.
    static std::shared_lock<std::shared_mutex> readLock();

    // While it stands, every atlas the register makes is charged to L's state until the register
    // goes (atlases live as long as it does): a script that names a new atlas each call would
    // otherwise hold a 512 x 512 texture each past its memory limit. Past the limit the script's
    // "not enough memory" is raised before the atlas is made.
    class ScriptCharges
    {
    public:
        ScriptCharges(TextureAtlasRegister& atlases, lua_State* L);
        ~ScriptCharges();
        ScriptCharges(const ScriptCharges&) = delete;
        ScriptCharges& operator=(const ScriptCharges&) = delete;

    private:
        TextureAtlasRegister& m_atlases;
        lua_State* m_pOuter;
    };

    // The atlas of exactly that name when it is of kind Atlas (with a WARNING and null when
    // another kind holds the name); a new one of that kind when the name is free and create is set.
    template <typename Atlas>
    Atlas* getTextureAtlas(const ZEPH::String& name, bool create);
    // A memory atlas of the name, or of "name@1", "name@2" ..., with room for count images of
    // that size; made when none has room. Never null.
    MemTextureAtlas* getTextureAtlas(const ZEPH::String& name, std::int32_t width, std::int32_t height,
                                     std::int32_t count);

    void addMemTextureAtlas(const ZEPH::String& atlasname, const ZEPH::String& imagePath, bool checkIsExsit);
    void addMemTextureAtlas(const ZEPH::String& atlasname, const ZEPH::StringVector& imagePaths, bool checkIsExsit);
    // Every file directly in the folder, by its bare name; the atlas exists even for an empty one.
    void addMemTextureFolder(const ZEPH::String& atlasname, const ZEPH::String& folder);
    // New pixels for a held sprite; false when no atlas holds it or the image does not open.
    bool replaceMemTextureAtlas(const ZEPH::String& atlasname, const ZEPH::String& imagePath);

    void addSingleFileTextureAtlas(const ZEPH::String& atlasname, const ZEPH::String& imagePath, bool replace);
    // The new atlas takes the place of the first atlas of that name, or goes last. The one it
    // replaces stays alive, unsearched, until the register goes: block configurations and
    // pictures hold atlases by address.
    TextureAtlas* replaceSingleFileTextureAtlas(const ZEPH::String& atlasname, const ZEPH::String& imagePath);

    AtlasSprite* findSprite(const ZEPH::String& name);
    AtlasSprite* findSprite(const ZEPH::String& name, TextureAtlas*& atlas, std::int32_t& index);
    ZEPH::Texture* findTextureByName(const ZEPH::String& name) const;
    // The texture of the name, the name registered first as a single-file atlas of its own file
    // when no atlas holds it; null when that atlas gives no texture either.
    ZEPH::Texture* findOrAddSingleFileTexture(const ZEPH::String& name);

    std::size_t getAtlasCount() const { return m_atlases.size(); }
    TextureAtlas* getAtlasByIndex(std::size_t index) const { return index < m_atlases.size() ? m_atlases[index] : nullptr; }
    // Tells this register from one made later at the same address: a queued download keeps it.
    std::uint64_t getSerial() const { return m_nSerial; }

private:
    // Held by every change; the changes it calls itself do not take it again.
    class ChangeLock
    {
    public:
        explicit ChangeLock(TextureAtlasRegister& atlases);
        ~ChangeLock();
        ChangeLock(const ChangeLock&) = delete;
        ChangeLock& operator=(const ChangeLock&) = delete;

    private:
        TextureAtlasRegister& m_atlases;
    };
    static std::shared_mutex& atlasMutex();

    TextureAtlas* findAtlas(const ZEPH::String& name) const;
    void addOpenedImage(const ZEPH::String& atlasname, const ZEPH::String& imagePath, bool checkIsExsit,
                        const ZEPH::Image& image);
    void requestDownload(const ZEPH::String& atlasname, const ZEPH::String& imagePath, bool checkIsExsit);
    // Called before an atlas that holds bytes is made.
    void chargeNewAtlas(std::size_t bytes);

    std::vector<TextureAtlas*, ZEPH::SA<TextureAtlas*>> m_atlases;
    std::vector<TextureAtlas*, ZEPH::SA<TextureAtlas*>> m_replacedAtlases;
    std::uint64_t m_nSerial = 0;
    // Changes under way on the main thread, nested ones counted.
    std::int32_t m_nChangeDepth = 0;
    lua_State* m_pChargedState = nullptr;
    std::vector<LUA_REGISTER::NativeCharge, ZEPH::SA<LUA_REGISTER::NativeCharge>> m_scriptCharges;
};

template <typename Atlas>
Atlas* TextureAtlasRegister::getTextureAtlas(const ZEPH::String& name, bool create)
{
    if (TextureAtlas* held = findAtlas(name))
    {
        if (auto* wanted = dynamic_cast<Atlas*>(held))
            return wanted;
        ZEPH_LOG_WARNING("TextureAtlasRegister: same name can't be used on diff atlas");
        return nullptr;
    }
    if (!create)
        return nullptr;
    chargeNewAtlas(sizeof(Atlas) + Atlas::TextureBytes);
    auto* atlas = new Atlas(name);
    const ChangeLock change(*this);
    m_atlases.push_back(atlas);
    return atlas;
}
}
