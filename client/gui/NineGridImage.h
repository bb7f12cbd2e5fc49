#pragma once

#include "engine/math/Vector4.h"

#include <CEGUI/BasicImage.h>

#include <vector>

namespace GUI
{
// The client's image type: an area of a texture that can draw itself as a nine-grid, its four
// corners kept at one texel per pixel, its edges stretched one way and its centre both ways. The
// grid is the image's own "stretch" attribute, else the stretch text the drawing widget hands
// in; with neither it draws as a plain library image. A widget's cut text picks the texture part
// shown unless the image's "StaticImageCutStretch" is set. Both texts are four numbers (left,
// top, right, bottom) apart by commas or blanks; anything else reads as no grid.
class NineGridImage : public CEGUI::BasicImage
{
public:
    static constexpr const char* TypeName = "NineGridImage";

    explicit NineGridImage(const CEGUI::String& name);
    explicit NineGridImage(const CEGUI::XMLAttributes& attributes);

    void renderPolygonStretchCut(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vector2f>& polygon,
                                 const CEGUI::Rectf& destArea, const CEGUI::Rectf* clipArea,
                                 const CEGUI::ColourRect& colours, const CEGUI::String& stretch,
                                 const CEGUI::String& cut) const override;
    void renderStretchCut(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& destArea, const CEGUI::Rectf* clipArea,
                          const CEGUI::ColourRect& colours, const CEGUI::String& stretch,
                          const CEGUI::String& cut) const override;
    void renderPolygonTexAreaStretch(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vector2f>& polygon,
                                     const CEGUI::Rectf& destArea, const CEGUI::Rectf* clipArea,
                                     const CEGUI::Rectf& texArea, const CEGUI::ColourRect& colours,
                                     const CEGUI::String& stretch) const override;
    void renderTexAreaStretch(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& destArea,
                              const CEGUI::Rectf* clipArea, const CEGUI::Rectf& texArea,
                              const CEGUI::ColourRect& colours, const CEGUI::String& stretch) const override;
    void renderPolygonTexArea(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vector2f>& polygon,
                              const CEGUI::Rectf& destArea, const CEGUI::Rectf* clipArea,
                              const CEGUI::Rectf& texArea, const CEGUI::ColourRect& colours) const override;
    void renderTexArea(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& destArea, const CEGUI::Rectf* clipArea,
                       const CEGUI::Rectf& texArea, const CEGUI::ColourRect& colours) const override;

    // Left, top, right, bottom in x, y, z, w.
    const ZEPH::Vector4& getStretch() const { return d_stretch; }
    const ZEPH::Vector4& getCutStretch() const { return d_cutStretch; }

    // Triangles (three points each, in order) that cover the polygon, by clipping the smallest
    // ear first.
    static std::vector<CEGUI::Vector2f> triangulate(std::vector<CEGUI::Vector2f> points);

private:
    // The texture area the cut text picks (from the texture's origin), or the image's own.
    CEGUI::Rectf cutArea(const CEGUI::String& cut) const;
    // The grid to draw: the image's own, else the text's; zero when neither is set.
    ZEPH::Vector4 gridOf(const CEGUI::String& stretch) const;
    void drawNineGrid(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vector2f>* polygon,
                      const CEGUI::Rectf& destArea, const CEGUI::Rectf* clipArea, const CEGUI::Rectf& texArea,
                      const CEGUI::ColourRect& colours, const ZEPH::Vector4& grid) const;
    void drawRectPiece(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& piece, const CEGUI::Rectf& texRect,
                       const CEGUI::ColourRect& colours) const;
    void drawPolygonPiece(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vector2f>& polygon,
                          const CEGUI::Rectf& piece, const CEGUI::Rectf& texRect,
                          const CEGUI::ColourRect& colours) const;

    ZEPH::Vector4 d_stretch;
    ZEPH::Vector4 d_cutStretch;
};
}
