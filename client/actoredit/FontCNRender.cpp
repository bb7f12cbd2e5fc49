/*
 * Draws named text labels over scene nodes, each at the point its node projects to. render() drops
 * hidden labels and those behind the camera, sorts the rest by depth and hands their text,
 * converted to UTF-8, to a replaceable drawer. The built-in drawer goes through renderText, which
 * lays the glyphs out in a local list and queues them with the GUI text. The manager owns its
 * labels through raw pointers, so what createLabel and getLabel return dangles after clear().
 */
#include "client/actoredit/FontCNRender.h"

#include "engine/gui/GUIString.h"
#include "engine/gui/GUISystem.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIRichText.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/math/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <vector>

namespace ZEPH
{
namespace
{
// A vector too short to normalise comes back as it is, which avoids dividing by zero. In render()
// a node exactly at the camera thus gives a zero dot product and is skipped.
Vector3 unitOrSelf(const Vector3& v)
{
    const float length = v.length();
    return length > 1e-8f ? v * (1.0f / length) : v;
}

GUIString toGUIString(const String& text)
{
    // For example, 4 bytes holding two double-byte characters can become 6 bytes of UTF-8, and the
    // buffer gets 4 + 2 + 1 = 7.
    const auto length = static_cast<std::uint32_t>(text.size());
    // What the conversion may write: a double-byte character takes three bytes at most.
    std::vector<char> utf8(std::size_t(length) + (length + 1) / 2 + 1);
    std::uint32_t written = 0;
    StringUtil::DoubleByteToUtf8(text.c_str(), length, utf8.data(), written);
    GUIString result;
    // The clamp keeps assign from reading past the buffer, whatever count the conversion reports.
    result.assign(utf8.data(), std::min<std::uint32_t>(written, static_cast<std::uint32_t>(utf8.size())));
    return result;
}

void drawInGUIPass(const GUIString& text, const Vector2& screen, GUIFont* font, const Color& colour)
{
    renderText(text, screen, font, colour, 1.0f, false);
}
}

void renderText(const GUIString& text, const Vector2& screen, GUIFont* font, const Color& colour, float scale,
                bool rawPosition)
{
    if (font == nullptr)
        return;
    const GUISystem* system = GUISystem::Instance();
    const Vector2 at = rawPosition || system == nullptr ? screen : system->AdaptPosition(screen);
    // Labels are not clipped; far beyond any screen, yet finite for the clip arithmetic.
    constexpr float far = 1.0e6f;
    const Rect clip(-far, -far, far, far);
    FontBufferList glyphs;
    GUITextDrawArgs args;
    args.x = at.x;
    args.y = at.y;
    // The arguments hold the addresses of two locals, clip and glyphs, so both must outlive the
    // RenderText call.
    args.clip = &clip;
    args.scale = Vector2(scale, scale);
    args.output = &glyphs;
    font->RenderText(text, args, colour);
    GUIRenderText::QueueTextBuffer(font, glyphs);
}

FontCNRenderManager::FontCNRenderManager() : m_textDrawer(drawInGUIPass) {}

FontCNRenderManager::~FontCNRenderManager() { clear(); }

void FontCNRenderManager::setTextDrawer(TextDrawer drawer)
{
    // An empty std::function would throw when called; render() calls the drawer untested and
    // relies on this fallback.
    m_textDrawer = drawer ? std::move(drawer) : TextDrawer(drawInGUIPass);
}

FontCNRender* FontCNRenderManager::createLabel(const String& name)
{
    // One map lookup both tests for the name and reserves its slot; the null is replaced just
    // below.
    auto [it, inserted] = m_labels.emplace(name, nullptr);
    if (!inserted)
        return nullptr;
    it->second = new FontCNRender();
    return it->second;
}

FontCNRender* FontCNRenderManager::getLabel(const String& name) const
{
    const auto it = m_labels.find(name);
    return it != m_labels.end() ? it->second : nullptr;
}

void FontCNRenderManager::clear()
{
    for (auto& [name, label] : m_labels)
        delete label;
    m_labels.clear();
}

void FontCNRenderManager::render()
{
    if (!m_bShowNames || m_labels.empty())
        return;
    const Camera* camera = Camera::getActiveCamera();
    const Renderer* renderer = Renderer::current();
    if (camera == nullptr || renderer == nullptr)
        return;
    struct Placed
    {
        const FontCNRender* label;
        Vector3 screen;
    };
    std::vector<Placed> placed;
    const Vector3 direction = unitOrSelf(camera->getDirection());
    for (const auto& [name, label] : m_labels)
    {
        if (!label->isVisible() || label->getNode() == nullptr)
            continue;
        const Vector3& position = label->getNode()->getWorldPosition();
        // Only the sign matters: a node straight behind gives -1, one exactly sideways 0, and both
        // are left out before projection.
        if (direction.dot(unitOrSelf(position - camera->getPosition())) <= 0.0f)
            continue;
        Vector3 screen(0.0f, 0.0f, 0.0f);
        renderer->projectToScreen(screen, position, camera->getViewProjectionMatrix(), nullptr);
        placed.push_back({label, screen});
    }
    if (placed.empty())
        return;
    // Ascending depth here, walked backwards below: a, b, c at depths 0.2, 0.9, 0.9 are drawn c,
    // b, a.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.screen.z < b.screen.z; });
    GUIFontManager* fonts = GUIFontManager::Instance();
    // The font may be null here and is still passed on; the built-in drawer then draws nothing,
    // and a replacement drawer has to cope with null itself.
    GUIFont* font = fonts != nullptr ? fonts->GetFont(GUIString(FontName)) : nullptr;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        m_textDrawer(toGUIString(it->label->getText()), Vector2(it->screen.x, it->screen.y), font,
                     it->label->getColour());
}
}
