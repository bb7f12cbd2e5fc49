#pragma once

#include "engine/effect/EffectLayer.h"
#include "engine/math/Color.h"

#include <vector>

namespace ZEPH
{
// A deformable sheet of rows x columns points, each with its own position and colour, stored
// whole in the effect file; the material's rectangle is stretched over it. This kind places
// and turns the sheet by the particle and follows the effect's node completely.
class EffectLayer3DGrid : public EffectLayer
{
public:
    static constexpr std::int32_t kType = 15;
    // The most points a sheet may have: its vertices are counted in 16 bits.
    static constexpr std::uint64_t kMaxPoints = 0x10000;

    EffectLayer3DGrid();

    void getPropertyList(StringVector& names) const override;
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;

    // The base; a sheet without arrays gets the regular grid of the interval, all white.
    bool prepare() override;
    void _updateRenderQueue() override;
    void mergeBoundingBox(Box& box) override;
    // Throws EffectDataDamaged when the counts ask for more points than the data holds.
    void importData(DataStream& stream, std::uint32_t version) override;
    void exportData(DataStream& stream, std::uint32_t version) const override;
    void copyAttributesTo(EffectParticle* target) const override;

    // Where the sheet's points go in the world.
    virtual Matrix4 getGridMatrix();
    // The orientation the sheet is drawn with.
    virtual Quaternion getGridOrientation() const { return m_qOrientation; }

    // Below 2, equal to the current count or past the point limit: ignored. Added rows and
    // columns continue the sheet's edge in white, and the sheet stays centred.
    void setRows(std::uint32_t rows);
    void setColumns(std::uint32_t columns);
    // A new spacing flattens the sheet to the regular grid and whitens it.
    void setInterval(float interval);

    std::uint32_t getRows() const { return m_nRows; }
    std::uint32_t getColumns() const { return m_nColumns; }
    float getInterval() const { return m_fInterval; }
    bool hasArrays() const { return m_bHasArrays; }
    // Row-major, row 0 first; empty without arrays.
    const std::vector<Vector3>& getPoints() const { return m_points; }
    const std::vector<Color>& getColours() const { return m_colours; }
    // The editor's bending and tinting of one point of a sheet with arrays; false past its end.
    bool setPoint(std::size_t index, const Vector3& position);
    bool setPointColour(std::size_t index, const Color& colour);

    float m_fOffViewport = 0.0f;

protected:
    // Scale, the particle's orientation after the turn about its initial direction, position.
    Matrix4 getParticlePlacement(const Quaternion& orientation) const;

private:
    Vector3 regularPoint(std::uint32_t row, std::uint32_t column) const;
    void fillRegular();
    void updateTinted();

    std::uint32_t m_nRows = 4;
    std::uint32_t m_nColumns = 4;
    float m_fInterval = 0.3f;
    bool m_bHasArrays = false;
    // Some point colour is not white: only then are the point colours multiplied in.
    bool m_bTinted = false;
    std::vector<Vector3> m_points;
    std::vector<Color> m_colours;
    // The sheet's indices from vertex 0, for the counts they were made for: a frame only adds
    // its first vertex.
    std::vector<std::uint16_t> m_indexPattern;
    std::uint32_t m_nPatternRows = 0;
    std::uint32_t m_nPatternColumns = 0;
};
}
