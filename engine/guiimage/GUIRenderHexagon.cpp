/*
 * Keeps the names of a block's three images, looks them up in one shared imageset and turns them
 * into quads. SetImageName comes first, since it chooses the set that the side and overlay names
 * are checked against. The set may finish loading later, so names are stored at once and looked up
 * again at each Draw until found.
 */
#include "engine/guiimage/GUIRenderHexagon.h"

#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageWindow.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guiimage/ImageQuadRender.h"
#include "engine/guiimage/RenderImagesetRequest.h"
#include "engine/log/Log.h"

namespace ZEPH
{
GUIRenderHexagon::~GUIRenderHexagon() { releaseImageset(); }

void GUIRenderHexagon::releaseImageset()
{
    m_quads.clear();
    releaseRenderImageset(m_pImageset);
}

void GUIRenderHexagon::SetImageName(const GUIString& name)
{
    if (name.sameUnits(m_topName))
        return;
    // Cleared by hand because ParseImageString leaves its outputs alone for an empty text; the old
    // part would otherwise outlive its name. Going from "set:A image:x" to "set:A image:y" keeps
    // the set and both layers and only looks up the top again.
    m_pTopImage = nullptr;
    GUIString setName;
    m_topPart.clear();
    GUIImagesetManager::ParseImageString(name, setName, m_topPart);
    if (!setName.sameUnits(m_imagesetName))
    {
        // The side and overlay images belonged to the set given up.
        m_side = Layer();
        m_overlay = Layer();
        releaseImageset();
        m_imagesetName = setName;
        m_pImageset = requestRenderImageset(m_imagesetName);
    }
    ResolveImages();
    m_topName = name;
    // Tells only that a name was given, not that its image was found.
    m_bHasImage = !name.empty();
}

void GUIRenderHexagon::SetImageSideName(const GUIString& name) { setLayerName(m_side, name); }

void GUIRenderHexagon::SetImageOverlayerName(const GUIString& name) { setLayerName(m_overlay, name); }

void GUIRenderHexagon::setLayerName(Layer& layer, const GUIString& name)
{
    if (name.sameUnits(layer.name))
        return;
    layer.image = nullptr;
    GUIString setName;
    GUIString part;
    GUIImagesetManager::ParseImageString(name, setName, part);
    if (!setName.sameUnits(m_imagesetName))
    {
        ZEPH_LOG_WARNING("Hexagon must set the same imageset");
        layer.part.clear();
        return;
    }
    layer.part = part;
    layer.name = name;
    ResolveImages();
}

// Uses the set unchecked, so it may run only after the test at the top of ResolveImages. An image
// not found stays null and is tried again at the next call.
void GUIRenderHexagon::resolve(Layer& layer) const
{
    if (layer.image == nullptr && !layer.part.empty())
        layer.image = m_pImageset->GetImage(layer.part);
}

void GUIRenderHexagon::ResolveImages()
{
    if (m_pImageset == nullptr || !m_pImageset->isLoaded())
        return;
    // The set may have undefined an image (freeing it) or defined a name anew since.
    if (m_pImageset->GetImagesVersion() != m_nImagesVersion)
    {
        m_pTopImage = m_side.image = m_overlay.image = nullptr;
        m_nImagesVersion = m_pImageset->GetImagesVersion();
    }
    if (m_pTopImage == nullptr && !m_topPart.empty())
        m_pTopImage = m_pImageset->GetImage(m_topPart);
    resolve(m_side);
    resolve(m_overlay);
}

void GUIRenderHexagon::SetColours(const Color& top, const Color& side, const Color& overlay)
{
    m_topColour = top;
    m_sideColour = side;
    m_overlayColour = overlay;
}

bool GUIRenderHexagon::Draw(const GUIImageWindow* window, const Rect& destination)
{
    if (m_pImageset == nullptr || !m_pImageset->isLoaded())
        return false;
    // Has to come before the top image is tested, as it may drop a pointer that is out of date.
    // Both false returns leave the quads of an earlier Draw in place.
    ResolveImages();
    if (m_pTopImage == nullptr)
        return false;
    m_quads.clear();
    // Only the top image is required; the side and overlay are passed on even when null.
    m_pTopImage->DrawHexagon(m_quads, m_side.image, m_overlay.image, destination, m_topColour, m_sideColour,
                             m_overlayColour, m_fHeightFraction, 0, Vector2(1.0f, 1.0f));
    if (window != nullptr)
        Render(*window);
    return true;
}

void GUIRenderHexagon::RenderGivenQuads(const GUIImageWindow& window)
{
    // Works on a copy, so the given quads stay in window coordinates and a later call can follow a
    // window that has moved. The copy replaces whatever Draw had generated.
    m_quads = m_givenQuads;
    for (ImageBuffer& quad : m_quads)
    {
        for (Vector3& corner : quad.corners)
        {
            const Vector2 screen = window.WindowToScreen(Vector2(corner.x, corner.y));
            corner.x = screen.x;
            corner.y = screen.y;
        }
    }
    Render(window);
}

void GUIRenderHexagon::Render(const GUIImageWindow& window) const { renderImageQuads(m_quads, window, false); }
}
