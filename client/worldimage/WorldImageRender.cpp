/*
 * Keeps timed rows of atlas sprites and writes them each frame as quads turned to the camera. An
 * added image is entered twice: m_records holds it under its script handle, and m_images points to
 * it in drawing order, so both entries have to go together. Each frame first drops the images at
 * zero, then counts the rest down and draws them. An image that reaches zero is therefore still
 * drawn in that frame and goes in the next.
 */
#include "client/worldimage/WorldImageRender.h"

#include "client/objectrender/BillboardQuads.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "engine/log/Log.h"
#include "engine/script/HandleGeneration.h"
#include "engine/tesspass/TessRenderables.h"

#include <algorithm>
#include <memory>

namespace QUADRON
{
WorldImageRender::WorldImageRender(WorldImageSpriteSource* sprites) : m_pSprites(sprites)
{
    if (s_pInstance == nullptr)
        s_pInstance = this;
}

WorldImageRender::~WorldImageRender()
{
    // When the instance goes, another renderer that still lives does not take its place; only one
    // constructed afterwards does.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

namespace
{
// A sprite's entry in an image's list: the pointer and the list's two links.
constexpr std::size_t SpriteEntryBytes = 3 * sizeof(void*);
}

std::size_t WorldImageRender::heldBytes(const WorldImage& image)
{
    return sizeof(WorldImage) + image.sprites.size() * SpriteEntryBytes;
}

std::size_t WorldImageRender::mostHeldBytes(std::size_t nameCount)
{
    // Same formula as heldBytes. An image never has more sprites than names, so a charge of this
    // size always covers the later split.
    return sizeof(WorldImage) + nameCount * SpriteEntryBytes;
}

WorldImage* WorldImageRender::addWorldImage(const std::vector<ZEPH::String>& names, const ZEPH::Vector3& position,
                                            float scale, std::int32_t duration, LUA_REGISTER::NativeCharge charge)
{
    if (names.empty())
        return nullptr;
    // Taken before anything is built, so running out of handles leaves no half-filed image.
    const std::uint32_t handle = LUA_REGISTER::takeScriptHandle(s_nNextScriptHandle);
    if (handle == LUA_REGISTER::InvalidScriptHandle)
    {
        ZEPH_LOG_ERROR("addWorldImage refused: every world image handle has been given");
        return nullptr;
    }
    auto image = std::make_unique<WorldImage>();
    // Sprites of 16x16 and 32x24 pixels give a totalWidth of 48, a maxWidth of 32 and a maxHeight
    // of 24.
    for (const ZEPH::String& name : names)
    {
        AtlasSprite* sprite = resolveSprite(name);
        if (sprite == nullptr)
            continue;
        const std::int32_t width = m_pSprites->getPixelWidth(*sprite);
        image->totalWidth += width;
        image->maxWidth = std::max(image->maxWidth, width);
        image->maxHeight = std::max(image->maxHeight, m_pSprites->getPixelHeight(*sprite));
        image->sprites.push_back(sprite);
    }
    image->position = position;
    image->scale = scale;
    image->duration = duration;
    image->scriptHandle = handle;
    // Has to follow the loop, since heldBytes counts the sprites that resolved: of three names
    // with one unknown, the image keeps the bytes of two entries.
    image->charge = charge.split(heldBytes(*image));
    // The plain pointer is read before the move below empties the unique_ptr.
    WorldImage* filed = image.get();
    m_records.insert(filed->scriptHandle, std::move(image));
    m_images.push_back(filed);
    return filed;
}

void WorldImageRender::removeExpiredImages()
{
    for (auto it = m_images.begin(); it != m_images.end();)
    {
        if ((*it)->duration != 0)
        {
            ++it;
            continue;
        }
        // The record goes first because its handle is reached through the list entry; after this
        // line that entry's pointer must not be followed.
        m_records.erase((*it)->scriptHandle);
        it = m_images.erase(it);
    }
}

void WorldImageRender::render(std::int32_t frameMs, const WorldImageView& view)
{
    removeExpiredImages();
    for (WorldImage* image : m_images)
    {
        // Stops at 0, because a negative duration would make the image permanent: 10 ms left in a
        // 16 ms frame gives 0, not -6.
        if (image->duration > 0)
            image->duration = std::int32_t(std::max<std::int64_t>(0, std::int64_t(image->duration) - frameMs));
        renderImage(*image, view);
    }
}

void WorldImageRender::renderImage(const WorldImage& image, const WorldImageView& view) const
{
    // The person view that looks at the player from the front.
    constexpr std::int32_t FrontPersonView = 2;
    ObjectRenderManager* manager = ObjectRenderManager::Instance();
    // Without a manager or sprite source nothing is drawn, yet render has already taken the
    // frame's time off the duration.
    if (manager == nullptr || m_pSprites == nullptr || image.sprites.empty())
        return;
    ZEPH::Matrix4 matrix = BillboardQuads::turnedMatrix(image.position, -view.cameraYaw, view.cameraPitch,
                                                        view.personView == FrontPersonView);
    // Quads are laid out in pixels; at scale 1, 128 of them make one world unit.
    BillboardQuads::scaleAxes(matrix, image.scale / 128.0f);
    BillboardQuads::FramePoints frame(matrix);
    // The row stands out from its position by its widest sprite, in its own pixels.
    frame.origin = matrix.getTranslation() +
                   ZEPH::Vector3(matrix.m[8], matrix.m[9], matrix.m[10]) * float(image.maxWidth);
    const BillboardQuads::QuadColours white{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // For a total width of 48 the pen starts at -24: a 16-pixel sprite covers -24 to -8 and a
    // 32-pixel one -8 to 24.
    float pen = -float(image.totalWidth) * 0.5f;
    for (const AtlasSprite* sprite : image.sprites)
    {
        const WorldImageSpriteFace face = m_pSprites->getFace(*sprite);
        // A sprite skipped here or below does not move the pen, so the next one takes its place.
        if (face.texture == nullptr)
            continue;
        ZEPH::StandardRenderable* pictures = manager->getStandardRenderable(face.texture, 1);
        std::uint8_t* out = pictures != nullptr ? BillboardQuads::takeQuad(*pictures) : nullptr;
        if (out == nullptr)
            continue;
        const auto width = float(m_pSprites->getPixelWidth(*sprite));
        const auto height = float(m_pSprites->getPixelHeight(*sprite));
        BillboardQuads::writeTexturedQuad(out, frame, pen, -height, width, height, white, face.u0, face.v0, face.u1,
                                          face.v1);
        pen += width;
    }
}

WorldImage* WorldImageRender::findByScriptHandle(std::uint32_t handle)
{
    // Looks only in the current instance, so an image filed by another renderer is not found.
    return s_pInstance != nullptr ? s_pInstance->m_records.find(handle) : nullptr;
}

AtlasSprite* WorldImageRender::resolveSprite(const ZEPH::String& name)
{
    const auto cached = m_spriteCache.find(name);
    if (cached != m_spriteCache.end())
        return cached->second;
    AtlasSprite* sprite = m_pSprites != nullptr ? m_pSprites->findSprite(name) : nullptr;
    // Entries stay as long as the renderer, so a sprite must outlive it once its name has
    // resolved.
    if (sprite != nullptr)
        m_spriteCache.emplace(name, sprite);
    return sprite;
}
}
