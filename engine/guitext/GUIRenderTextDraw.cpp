// Turning the laid-out text into glyph quads, and handing them to the GUI's batches.
#include "engine/guitext/GUIRenderText.h"

#include "engine/guiimage/GUIImageset.h"
#include "engine/guirender/GUIMaterialType.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <optional>
#include <unordered_set>

namespace ZEPH
{
namespace
{
struct QueuedTextBuffer
{
    FontBufferList glyphs;
    GUIFont* font = nullptr;
};
std::vector<QueuedTextBuffer>& queuedTextBuffers()
{
    static std::vector<QueuedTextBuffer> s_queued;
    return s_queued;
}

std::unordered_set<GUIRenderText*>& liveTexts()
{
    static std::unordered_set<GUIRenderText*> s_live;
    return s_live;
}

// The alpha in steps of 1/255.
float quantisedAlpha(float alpha) { return float(Color::channelToByte(alpha)) / 255.0f; }

// The GPU name of the quad's page; a quad without one sorts after every other.
std::uint64_t pageOrder(const FontBuffer& quad)
{
    if (quad.imageset == nullptr || quad.imageset->GetTexture() == nullptr)
        return std::numeric_limits<std::uint64_t>::max();
    return quad.imageset->GetTexture()->getDeviceName();
}

// The imageset the glyph of the code point is on now, null without a glyph or a texture.
const GUIImageset* glyphImageset(GUIFont& font, std::int32_t codePoint)
{
    const GUIFontGlyph* glyph = font.FindGlyph(static_cast<std::uint16_t>(codePoint));
    if (glyph == nullptr || glyph->GetImage() == nullptr)
        return nullptr;
    const GUIImageset* imageset = glyph->GetImage()->GetImageset();
    return imageset != nullptr && imageset->GetTexture() != nullptr ? imageset : nullptr;
}

// Hands glyph quads on in the font material for a glyph-atlas page, else the image material;
// each material is looked up once a pass rather than once a glyph.
class GlyphQuadDrawer
{
public:
    // Inlined: a text hands on every glyph through it.
    [[gnu::always_inline]] void draw(const GUIImageset& imageset, const QuadCorners& corners, const FontBuffer& quad)
    {
        const bool atlasPage = imageset.IsFreeTypeFontBuffer();
        const Ref<Material>*& material = atlasPage ? m_pFontMaterial : m_pImageMaterial;
        if (material == nullptr)
        {
            if (m_pRenderManager == nullptr)
                return;
            // The manager's slots stay where they are while it lives.
            material = &m_pRenderManager->GetMaterial(atlasPage ? GUIMaterial_Font : GUIMaterial_CullBack);
        }
        // What the imageset's DrawQuad does with an unmirrored quad; the page has a texture.
        m_pRenderManager->AddQuad(corners, quad.uv, quad.colours, kNoBrightness, imageset.GetTexture(), nullptr,
                                  *material);
    }

private:
    static constexpr ColourRect kNoBrightness{Color(0.0f, 0.0f, 0.0f, 0.0f)};
    GUIRenderManager* m_pRenderManager = GUIRenderManager::Instance();
    const Ref<Material>* m_pFontMaterial = nullptr;
    const Ref<Material>* m_pImageMaterial = nullptr;
};

// The page each code point of a text is drawn from, looked up once a code point while the text
// is submitted: nothing changes a glyph in between. Null for a glyph without a page, or with one
// not yet on the GPU.
class DrawnPages
{
public:
    explicit DrawnPages(GUIFont& font) : m_font(font) { m_codePoints.fill(-1); }

    const GUIImageset* find(std::int32_t codePoint)
    {
        const std::size_t slot = std::size_t(codePoint) % Slots;
        if (m_codePoints[slot] != codePoint)
        {
            const GUIImageset* imageset = glyphImageset(m_font, codePoint);
            m_codePoints[slot] = codePoint;
            m_pages[slot] = imageset != nullptr && imageset->GetTexture()->isCreatedOnDevice() ? imageset : nullptr;
        }
        return m_pages[slot];
    }

private:
    static constexpr std::size_t Slots = 64;
    GUIFont& m_font;
    std::array<std::int32_t, Slots> m_codePoints;
    std::array<const GUIImageset*, Slots> m_pages;
};

// The pages of a buffer just built, each quad's own: its glyph was found a moment ago and nothing
// has changed it since. Asked again only when the page changes, which in a sorted buffer is
// rarely.
class BuiltPages
{
public:
    const GUIImageset* find(const FontBuffer& quad)
    {
        if (quad.imageset != m_pLast)
        {
            m_pLast = quad.imageset;
            m_pAnswer = quad.imageset != nullptr && quad.imageset->GetTexture() != nullptr &&
                                quad.imageset->GetTexture()->isCreatedOnDevice()
                            ? quad.imageset
                            : nullptr;
        }
        return m_pAnswer;
    }

private:
    const GUIImageset* m_pLast = nullptr;
    const GUIImageset* m_pAnswer = nullptr;
};

// The identity bit for bit. Through it a finite corner (every quad is clipped to its window)
// comes out as itself plus zero: unchanged, but for a negative zero, which becomes positive.
bool isExactIdentity(const Matrix4& m) { return std::memcmp(m.m, Matrix4::IDENTITY.m, sizeof m.m) == 0; }

// The corners through the matrix, the GUI's way: x' = m0 x + m4 y + m8 z + m12 and so on.
QuadCorners transformed(const QuadCorners& corners, const Matrix4& m)
{
    const auto through = [&](const Vector3& p) {
        return Vector3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                       m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
    };
    return {through(corners[0]), through(corners[1]), through(corners[2]), through(corners[3])};
}

// Every coordinate plus zero, four at a time: what the identity does to a finite corner.
QuadCorners plusZero(const QuadCorners& corners)
{
    static_assert(sizeof(QuadCorners) == 12 * sizeof(float));
    const float* coordinates = reinterpret_cast<const float*>(corners.data());
    QuadCorners sums;
    float* out = reinterpret_cast<float*>(sums.data());
    for (int lane = 0; lane < 12; lane += 4)
        _mm_storeu_ps(out + lane, _mm_add_ps(_mm_loadu_ps(coordinates + lane), _mm_setzero_ps()));
    return sums;
}

// Hands on the quads through the matrix, each on the page findPage answers (null: left out).
template <typename FindPage>
void submitQuads(const FontBufferList& glyphs, const Matrix4& m, FindPage&& findPage)
{
    GlyphQuadDrawer drawer;
    const bool identity = isExactIdentity(m);
    for (const FontBuffer& quad : glyphs)
    {
        // A page still being made is drawn from a later frame on.
        const GUIImageset* imageset = findPage(quad);
        if (imageset == nullptr)
            continue;
        drawer.draw(*imageset, identity ? plusZero(quad.corners) : transformed(quad.corners, m), quad);
    }
}
}

void GUIRenderText::DrawGUIText(const Rect& rect, GUIWindow* window, bool useCornerColours,
                                const ColourRect& cornerColours, const Vector4& rotation)
{
    DrawGUIText(rect, window != nullptr ? window->GetClippedOuterRect() : rect, window, useCornerColours, cornerColours,
                rotation);
}

void GUIRenderText::DrawGUIText(const Rect& rect, const Rect& clip, GUIWindow* window, bool useCornerColours,
                                const ColourRect& cornerColours, const Vector4& rotation)
{
    if (m_pFont == nullptr)
        return;
    // Text is drawn for the window that takes touches, so that its links are found there; a
    // window without one gets nothing submitted.
    GUIWindow* target = window != nullptr ? window->GetTouchableParent() : nullptr;
    if (rect != m_cachedRect || useCornerColours != m_bCachedUseCornerColours ||
        !(cornerColours == m_cachedCornerColours))
    {
        m_cachedRect = rect;
        m_bCachedUseCornerColours = useCornerColours;
        m_cachedCornerColours = cornerColours;
        m_bDirty = true;
    }
    else if (!m_bDirty && !m_bHasLinks)
    {
        SubmitBuffer(target);
        return;
    }
    m_glyphs.clear();
    m_bDirty = false;
    buildGlyphs(rect, clip, target, useCornerColours, cornerColours, rotation);
    submitBuilt(target);
}

void GUIRenderText::buildGlyphs(const Rect& rect, const Rect& clip, GUIWindow* window, bool useCornerColours,
                                const ColourRect& cornerColours, const Vector4& rotation)
{
    m_shadowColour.a = quantisedAlpha(m_textColour.a);
    m_borderColour.a = quantisedAlpha(m_textColour.a);
    m_pFont->m_bInGradient = false;
    m_pFont->m_previousGradientColour = Color(FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX);
    // The runs are used up while drawing, so a copy is drawn; a text without runs (most) gets
    // none, as even an empty queue allocates.
    std::optional<GradientRunQueue> runs;
    if (!m_runs.empty())
        runs.emplace(m_runs);

    GUITextWindow textWindow;
    if (window != nullptr)
    {
        textWindow.window = window;
        textWindow.imageWindow = window;
        textWindow.outerRect = window->GetUnclippedOuterRect();
    }
    GUITextDrawArgs args;
    args.clip = &clip;
    args.runs = runs ? &*runs : nullptr;
    args.shadowed = m_bShadowed;
    args.shadowColour = m_shadowColour;
    args.bordered = m_bBordered;
    args.borderColour = m_borderColour;
    args.scale = Vector2(m_fScale, m_fScale);
    args.rotation = rotation;
    args.window = window != nullptr ? &textWindow : nullptr;
    args.output = &m_glyphs;

    // A left-aligned line starts at the left edge whatever its width, which is then not measured.
    const auto lineX = [&](const auto& width) {
        if (m_horzAlign == HA_CENTRE)
            return (rect.right - rect.left - width()) * 0.5f + rect.left;
        if (m_horzAlign == HA_RIGHT)
            return rect.right - width();
        return rect.left;
    };
    const auto drawLine = [&](const GUIString& line, float x, float y) {
        args.x = std::round(x) + m_fRenderOffsetX;
        args.y = std::round(y) + m_fRenderOffsetY;
        if (useCornerColours)
            m_pFont->RenderTextCornerColours(line, args, cornerColours);
        else
            m_pFont->RenderText(line, args, m_textColour);
    };
    const float fontHeight = m_pFont->GetFontHeight();
    const float extra = m_fLineExtraSpace;
    if (m_bWordWrap)
    {
        float total = 0.0f;
        for (const float lineHeight : m_lineHeights)
            total += extra + lineHeight;
        float y = rect.top + extra * 0.5f;
        if (m_vertAlign == VA_CENTRE)
            y = (rect.bottom - rect.top - (total - extra)) * 0.5f + rect.top;
        else if (m_vertAlign == VA_BOTTOM)
            y = rect.bottom - (total - extra) - extra * 0.5f;
        for (std::size_t i = 0; i < m_lines.size(); ++i)
        {
            drawLine(m_lines[i], lineX([&] { return m_pFont->GetTextExtent(m_lines[i], m_fScale); }),
                     y + m_lineHeights[i] - fontHeight);
            y += (extra + m_lineHeights[i]) * m_fScale;
        }
    }
    else
    {
        float y = rect.top + extra * 0.5f;
        if (m_vertAlign == VA_CENTRE)
            y = (rect.bottom - rect.top - fontHeight) * 0.5f + rect.top;
        else if (m_vertAlign == VA_BOTTOM)
            y = rect.bottom - fontHeight - extra * 0.5f;
        drawLine(m_text, lineX([&] { return measuredTextWidth(); }), y);
    }
    // Mostly the glyphs of a text share one page: sorted already. Quads of one imageset are on one
    // page, which is found without asking the texture.
    const auto byPage = [](const FontBuffer& a, const FontBuffer& b) {
        return a.imageset != b.imageset && pageOrder(a) < pageOrder(b);
    };
    if (!std::is_sorted(m_glyphs.begin(), m_glyphs.end(), byPage))
        std::stable_sort(m_glyphs.begin(), m_glyphs.end(), byPage);
}

void GUIRenderText::SubmitBuffer(GUIWindow* window) const
{
    if (window == nullptr || m_pFont == nullptr)
        return;
    DrawnPages pages(*m_pFont);
    submitQuads(m_glyphs, window->GetActionMatrix(), [&](const FontBuffer& quad) { return pages.find(quad.codePoint); });
}

void GUIRenderText::submitBuilt(GUIWindow* window) const
{
    if (window == nullptr)
        return;
    BuiltPages pages;
    submitQuads(m_glyphs, window->GetActionMatrix(), [&](const FontBuffer& quad) { return pages.find(quad); });
}

GUIRenderText::GUIRenderText() { liveTexts().insert(this); }

// Known as a text block of its own, then every member copied.
GUIRenderText::GUIRenderText(const GUIRenderText& other) : GUIRenderText() { *this = other; }

GUIRenderText::~GUIRenderText() { liveTexts().erase(this); }

void GUIRenderText::QueueTextBuffer(GUIFont* font, const FontBufferList& glyphs)
{
    queuedTextBuffers().push_back(QueuedTextBuffer{glyphs, font});
}

void GUIRenderText::ForgetFonts()
{
    queuedTextBuffers().clear();
    for (GUIRenderText* text : liveTexts())
        text->SetFont(nullptr);
}

void GUIRenderText::DrawTextBuffer()
{
    GlyphQuadDrawer drawer;
    for (const QueuedTextBuffer& queued : queuedTextBuffers())
    {
        if (queued.font == nullptr)
            continue;
        for (const FontBuffer& quad : queued.glyphs)
            if (const GUIImageset* imageset = glyphImageset(*queued.font, quad.codePoint))
                drawer.draw(*imageset, quad.corners, quad);
    }
    queuedTextBuffers().clear();
}
}
