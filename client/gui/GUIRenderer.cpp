/*
 * Implements the library's renderer interface on the engine and holds what the library asks it to
 * create: geometry buffers, texture targets, named textures, one mask target per window and the
 * default screen target. The library gets plain references and pointers, valid until the matching
 * destroy call or the renderer's end. Textures are found by name, and one replaced under its name
 * is set aside rather than destroyed. The destructor takes everything down in a fixed order, with
 * the texture-target factory last.
 */
#include "client/gui/GUIRenderer.h"

#include "client/gui/GUIGeometryBuffer.h"
#include "client/gui/GUIRenderTarget.h"
#include "client/gui/GUITexture.h"
#include "client/gui/GUITextureTarget.h"

#include "engine/rendercore/Material.h"
#include "engine/texture/TextureManager.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/Logger.h>
#include <CEGUI/RenderingContext.h>
#include <CEGUI/RenderingSurface.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace GUI
{
namespace
{
// The largest side nextPowerOfTwoSize raises to; anything above is "size too big" anyway.
constexpr std::uint32_t kLargestSide = 1u << 31;

std::uint32_t significantBits(std::uint32_t n)
{
    std::uint32_t bits = 0;
    for (; n != 0; n >>= 1)
        ++bits;
    return bits;
}

// Drops the fraction, keeps an exact power of two and raises the rest: 100 halves to 50, which has
// 6 significant bits, and 2 shifted by 6 is 128. A side of 0 gives 2, and 1 stays 1.
std::uint32_t nextPowerOfTwo(float side)
{
    // Sizes come from layouts and scripts: not a number or negative is 0, beyond the largest side
    // is the largest side.
    if (!(side >= 0.0f))
        side = 0.0f;
    // Compared before the cast, because converting a float outside the integer's range is
    // undefined.
    const auto n = side >= float(kLargestSide) ? kLargestSide : static_cast<std::uint32_t>(side);
    if (n != 0 && (n & (n - 1)) == 0)
        return n;
    const std::uint32_t bits = significantBits(n / 2);
    // A shift by 30 already reaches the largest side; one more would push the bit out and leave 0.
    return bits >= 31 ? kLargestSide : 2u << bits;
}

// A missing texture manager and an answer of zero or less both lead to the fallback size.
std::uint32_t driverMaxTextureSize()
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    const std::int32_t answered = textures != nullptr ? textures->getMaxTextureSize() : 0;
    return answered > 0 ? static_cast<std::uint32_t>(answered) : GUIRenderer::UnansweredMaxTextureSize;
}
}

// Cleared to transparent before each drawing, so that only what the window draws now masks.
class GUIMaskTarget::Surface : public CEGUI::RenderingSurface
{
public:
    explicit Surface(GUITextureTarget& target) : CEGUI::RenderingSurface(target), d_textureTarget(target) {}

    void draw() override
    {
        d_textureTarget.clear();
        CEGUI::RenderingSurface::draw();
    }

private:
    // The target the base class also draws to, kept under its own type so that draw can clear it.
    // It is not owned here and must outlive the surface.
    GUITextureTarget& d_textureTarget;
};

// The surface is built on *d_target, so the class has to declare d_target before d_surface,
// whatever the order written here.
GUIMaskTarget::GUIMaskTarget(GUIRenderer& owner)
    : d_target(std::make_unique<GUITextureTarget>(owner)), d_surface(std::make_unique<Surface>(*d_target))
{
}

GUIMaskTarget::~GUIMaskTarget()
{
    // The surface refers to the target, so it goes first.
    d_surface.reset();
    d_target.reset();
}

void GUIMaskTarget::setArea(const CEGUI::Rectf& area)
{
    // A move alone leaves the texture as it is; getRenderingContext reads the new position from
    // d_area.
    const bool resized = area.getSize() != d_area.getSize();
    d_area = area;
    if (resized)
        d_target->declareRenderSize(area.getSize());
}

bool GUIMaskTarget::isReady() const
{
    return d_enabled && !d_target->isInert() && d_area.getWidth() >= 1.0f && d_area.getHeight() >= 1.0f;
}

void GUIMaskTarget::getRenderingContext(CEGUI::RenderingContext& ctx)
{
    ctx.surface = d_surface.get();
    ctx.owner = nullptr;
    // Shifts the drawing so that the area's corner lands on the texture's origin: with an area
    // starting at 200, 100, a window at that point draws at 0, 0.
    ctx.offset = d_area.getPosition();
    ctx.queue = CEGUI::RQ_BASE;
}

CEGUI::Texture& GUIMaskTarget::getTexture() const
{
    return d_target->getTexture();
}

GUIRenderer::GUIRenderer(const CEGUI::Sizef& displaySize)
    : d_displaySize(displaySize)
    , d_maxTextureSize(driverMaxTextureSize())
    , d_textureTargetFactory(std::make_unique<GUITextureTargetFactory<GUITextureTarget>>())
{
    // This target takes its first area from the engine's render target, not from displaySize;
    // setDisplaySize applies a size to it only when the size differs from the stored one.
    d_defaultTarget = std::make_unique<GUIViewportTarget>(*this);
}

GUIRenderer::~GUIRenderer()
{
    // Mask targets own texture targets built on this renderer, so they go while the rest still
    // stands. The factory has to outlast destroyAllTextureTargets, which destroys through it.
    d_maskTargets.clear();
    destroyAllGeometryBuffers();
    destroyAllTextureTargets();
    destroyAllTextures();
    d_replacedTextures.clear();
    d_defaultTarget.reset();
    d_textureTargetFactory.reset();
}

CEGUI::RenderTarget& GUIRenderer::getDefaultRenderTarget()
{
    return *d_defaultTarget;
}

CEGUI::GeometryBuffer& GUIRenderer::createGeometryBuffer()
{
    d_geometryBuffers.push_back(std::make_unique<GUIGeometryBuffer>());
    return *d_geometryBuffers.back();
}

void GUIRenderer::destroyGeometryBuffer(const CEGUI::GeometryBuffer& buffer)
{
    // Matched by address; a buffer this renderer does not hold is ignored.
    const auto found = std::find_if(d_geometryBuffers.begin(), d_geometryBuffers.end(),
                                    [&buffer](const auto& held) { return held.get() == &buffer; });
    if (found != d_geometryBuffers.end())
        d_geometryBuffers.erase(found);
}

void GUIRenderer::destroyAllGeometryBuffers()
{
    while (!d_geometryBuffers.empty())
        destroyGeometryBuffer(*d_geometryBuffers.front());
}

CEGUI::TextureTarget* GUIRenderer::createTextureTarget()
{
    CEGUI::TextureTarget* target = d_textureTargetFactory->create(*this);
    d_textureTargets.push_back(target);
    return target;
}

void GUIRenderer::destroyTextureTarget(CEGUI::TextureTarget* target)
{
    const auto found = std::find(d_textureTargets.begin(), d_textureTargets.end(), target);
    if (found == d_textureTargets.end())
        return;
    // Off the list before it is destroyed, so the list never holds a dead pointer. An unknown
    // target has already returned above.
    d_textureTargets.erase(found);
    d_textureTargetFactory->destroy(target);
}

void GUIRenderer::destroyAllTextureTargets()
{
    while (!d_textureTargets.empty())
        destroyTextureTarget(d_textureTargets.front());
}

// Shared by the three createTexture overloads. A texture already under the name moves to
// d_replacedTextures and lives until the renderer's destructor, so references handed out earlier
// stay valid, while look-ups by name find the new one.
CEGUI::Texture& GUIRenderer::storeTexture(std::unique_ptr<GUITexture> texture)
{
    GUITexture& made = *texture;
    std::unique_ptr<GUITexture>& entry = d_textures[made.getName()];
    if (entry)
        d_replacedTextures.push_back(std::move(entry));
    entry = std::move(texture);
    return made;
}

CEGUI::Texture& GUIRenderer::createTexture(const CEGUI::String& name, const CEGUI::Sizef& size)
{
    return storeTexture(std::make_unique<GUITexture>(*this, name, size));
}

CEGUI::Texture& GUIRenderer::createTexture(const CEGUI::String& name, const CEGUI::String& filename,
                                           const CEGUI::String& resourceGroup)
{
    return storeTexture(std::make_unique<GUITexture>(*this, name, filename, resourceGroup));
}

CEGUI::Texture& GUIRenderer::createTexture(const CEGUI::String& name)
{
    return storeTexture(std::make_unique<GUITexture>(*this, name));
}

void GUIRenderer::destroyTexture(const CEGUI::String& name)
{
    const auto found = d_textures.find(name);
    if (found == d_textures.end())
        return;
    if (CEGUI::Logger* logger = CEGUI::Logger::getSingletonPtr())
        logger->logEvent("[GUIRenderer] Destroyed texture: " + name, CEGUI::Standard);
    // Out of the map before it goes: its destruction may reach back into the renderer.
    std::unique_ptr<GUITexture> texture = std::move(found->second);
    d_textures.erase(found);
}

void GUIRenderer::destroyTexture(CEGUI::Texture& texture)
{
    // A copy: the name belongs to the texture that may be the one destroyed.
    const CEGUI::String name = texture.getName();
    destroyTexture(name);
}

void GUIRenderer::destroyAllTextures()
{
    // The key is copied because destroyTexture takes the name by reference and erases the map
    // entry that holds it.
    while (!d_textures.empty())
        destroyTexture(CEGUI::String(d_textures.begin()->first));
}

// Throws for an unknown name, where destroyTexture just returns; isTextureDefined tells
// beforehand.
CEGUI::Texture& GUIRenderer::getTexture(const CEGUI::String& name) const
{
    const auto found = d_textures.find(name);
    if (found == d_textures.end())
        throw CEGUI::UnknownObjectException{"No texture named '" + name + "'.", "GUIRenderer", 187,
                                            "GUI::GUIRenderer::getTexture"};
    return *found->second;
}

bool GUIRenderer::isTextureDefined(const CEGUI::String& name) const
{
    return d_textures.find(name) != d_textures.end();
}

void GUIRenderer::setDisplaySize(const CEGUI::Sizef& size)
{
    // An unchanged size returns early, since setArea would fire its event regardless.
    if (size.d_width == d_displaySize.d_width && size.d_height == d_displaySize.d_height)
        return;
    d_displaySize = size;
    CEGUI::Rectf area = d_defaultTarget->getArea();
    area.setSize(size);
    d_defaultTarget->setArea(area);
}

const CEGUI::String& GUIRenderer::getIdentifierString() const
{
    static const CEGUI::String identifier("GUI::GUIRenderer");
    return identifier;
}

// Repeated calls for a window return the same target, which the renderer owns until
// releaseMaskTarget. The key is the window's address, so a window must be released before it goes,
// or a later one at that address would inherit its target.
CEGUI::MaskTarget* GUIRenderer::createMaskTarget(CEGUI::Window& window)
{
    std::unique_ptr<GUIMaskTarget>& held = d_maskTargets[&window];
    if (!held)
        held = std::make_unique<GUIMaskTarget>(*this);
    return held.get();
}

void GUIRenderer::releaseMaskTarget(CEGUI::Window& window)
{
    d_maskTargets.erase(&window);
}

GUIMaskTarget* GUIRenderer::getMaskTarget(const CEGUI::Window& window) const
{
    const auto found = d_maskTargets.find(&window);
    return found != d_maskTargets.end() ? found->second.get() : nullptr;
}

// Each side is raised by itself: 100 by 300 becomes 128 by 512.
CEGUI::Sizef GUIRenderer::nextPowerOfTwoSize(const CEGUI::Sizef& size)
{
    return CEGUI::Sizef(float(nextPowerOfTwo(size.d_width)), float(nextPowerOfTwo(size.d_height)));
}
}
