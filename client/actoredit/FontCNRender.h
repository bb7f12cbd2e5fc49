#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <functional>
#include <map>

namespace ZEPH
{
class GUIFont;
class GUIString;
class SceneNode;

// One name drawn in screen space at a scene node's projected position: the actor editor's bone
// and bind-part labels. The text is in the engine's double-byte code page (ASCII as it is).
class FontCNRender : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    virtual ~FontCNRender() = default;

    void setText(const String& text) { m_strText = text; }
    const String& getText() const { return m_strText; }
    void setColour(const Color& colour) { m_colour = colour; }
    const Color& getColour() const { return m_colour; }
    // Not owned: whoever removes the node clears the labels first.
    void setNode(SceneNode* node) { m_pNode = node; }
    SceneNode* getNode() const { return m_pNode; }
    void setVisible(bool visible) { m_bVisible = visible; }
    bool isVisible() const { return m_bVisible; }

private:
    SceneNode* m_pNode = nullptr;
    String m_strText;
    bool m_bVisible = true;
    Color m_colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// The labels by name, drawn once a frame farther ones first so that nearer names cover them.
// One a process, made by the first actor editor. Main thread only.
class FontCNRenderManager : public Singleton<FontCNRenderManager>
{
public:
    static constexpr const char* FontName = "HT14";

    // Draws one label's text (UTF-8 in a GUI string) at a screen point in pixels.
    using TextDrawer =
        std::function<void(const GUIString& text, const Vector2& screen, GUIFont* font, const Color& colour)>;

    FontCNRenderManager();
    ~FontCNRenderManager();
    FontCNRenderManager(const FontCNRenderManager&) = delete;
    FontCNRenderManager& operator=(const FontCNRenderManager&) = delete;

    // A new label under the name, or null when the name has one already (which stays).
    FontCNRender* createLabel(const String& name);
    // Null when there is none.
    FontCNRender* getLabel(const String& name) const;
    std::size_t getLabelCount() const { return m_labels.size(); }
    // Deletes every label; the show switch stays.
    void clear();
    void setShowNames(bool show) { m_bShowNames = show; }
    bool getShowNames() const { return m_bShowNames; }
    // The visible labels with a node in front of the active camera, far to near, through the
    // text drawer; labels at one depth in reverse name order.
    void render();
    // The GUI pass's text by default, and for an empty drawer.
    void setTextDrawer(TextDrawer drawer);

private:
    std::map<String, FontCNRender*> m_labels;
    bool m_bShowNames = true;
    TextDrawer m_textDrawer;
};

// Text drawn in the GUI pass of this frame: at a screen point in pixels, turned into GUI points
// unless rawPosition, scaled, in the font and colour. Nothing without a font.
void renderText(const GUIString& text, const Vector2& screen, GUIFont* font, const Color& colour, float scale,
                bool rawPosition);
}
