// Block of both grid kinds after the common layer block (EffectLayer.cpp), raw little-endian,
// the same at every version (16 + 28 rows columns bytes):
//   uint32   rows
//   uint32   columns
//   float32  interval: spacing of the regular grid
//   float32  viewport offset: stored and shown, not drawn
//   rows x columns points, row-major, row 0 first: three float32 each
//   rows x columns colours in the same order: four float32 each (r, g, b, a)
#include "engine/effect/EffectLayer3DGrid.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
// Serves the name list and the type lookup only; getPropertyValue and setPropertyValue spell the
// same names out again, so a new property has to be added in all three places.
const EffectPropertyInfo kGridProperties[] = {
    {"layer_es_rows", EPT_INT},
    {"layer_es_columns", EPT_INT},
    {"layer_es_interval", EPT_FLOAT},
    {"layer_es_offviewport", EPT_FLOAT},
};
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
// Position and colour of one point as the file stores them, three floats and four; importData uses
// it to test the counts against the bytes left.
constexpr std::uint64_t kBytesPerPoint = 12 + 16;

struct SheetInputs
{
    // A copy, which the vertex stores cannot alias: it stays in registers.
    Matrix4 placement;
    // Both pointers borrow the layer's arrays: they need rows x columns entries and must not be
    // resized while writeSheet runs.
    const Vector3* points;
    const Color* tints;
    Color particle;
    std::uint32_t rows;
    std::uint32_t columns;
};

// One texture coordinate steps with the row and the other with the column; with uv-swap the row
// one is u. Untinted points (the common case) share the particle's word; a tint is packed once
// a run of equal tints.
template <bool swap, bool tinted>
void writeSheet(const SheetInputs& sheet, float rowStart, float rowStep, float columnStart, float columnStep,
                EffectVertexFmt* vertices)
{
    // The struct comes by reference, so its floats might still overlap the vertices for all the
    // compiler knows; locals remove that doubt.
    const Matrix4 placement = sheet.placement;
    const Color particle = sheet.particle;
    // White times the particle's colour is the particle's colour, so this pair already matches and
    // leading white points pack nothing.
    Color lastTint = kWhite;
    std::uint32_t word = particle.getAsABGR();
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < sheet.rows; ++i)
    {
        // Computed from the index rather than summed up row by row, so rounding errors do not
        // build up over a long sheet.
        const float rowCoordinate = rowStart + static_cast<float>(i) * rowStep;
        for (std::uint32_t j = 0; j < sheet.columns; ++j, ++at)
        {
            const Color& tint = sheet.tints[at];
            // The template constant comes first, so the untinted instances drop the comparison and
            // do not read the tints at all.
            if (tinted && std::memcmp(&tint, &lastTint, sizeof(Color)) != 0)
            {
                lastTint = tint;
                word = Color(particle.r * tint.r, particle.g * tint.g, particle.b * tint.b, particle.a * tint.a)
                           .getAsABGR();
            }
            const Vector3 placed = placement.transformAffine(sheet.points[at]);
            const float columnCoordinate = columnStart + static_cast<float>(j) * columnStep;
            vertices[at] = {placed.x, placed.y, placed.z, word, swap ? rowCoordinate : columnCoordinate,
                            swap ? columnCoordinate : rowCoordinate};
        }
    }
}

// The pattern moved to the frame's first vertex, a block at a time through a local copy that
// the stores cannot alias, so that the compiler adds a whole block in one vector register.
void writeOffsetIndices(const std::uint16_t* pattern, std::uint32_t count, std::uint16_t first,
                        std::uint16_t* indices)
{
    // Eight 16-bit indices fill 16 bytes. The 54 indices of a 4 x 4 sheet go as six blocks, and
    // the loop at the end writes the last six.
    constexpr std::uint32_t kBlock = 8;
    std::uint32_t k = 0;
    for (; k + kBlock <= count; k += kBlock)
    {
        std::uint16_t block[kBlock];
        std::memcpy(block, pattern + k, sizeof block);
        // The sum is cut back to 16 bits, so first plus the sheet's highest index has to stay
        // within 65535, or it would wrap round to another vertex.
        for (std::uint16_t& index : block)
            index = static_cast<std::uint16_t>(index + first);
        std::memcpy(indices + k, block, sizeof block);
    }
    for (; k < count; ++k)
        indices[k] = static_cast<std::uint16_t>(first + pattern[k]);
}
}

EffectLayer3DGrid::EffectLayer3DGrid()
{
    // EffectLayer2DGrid puts its own type over this one, as its constructor body runs after this
    // one.
    m_nType = kType;
    // The regular sheet lies in the XY plane, so with Z as the saved direction the self-rotation
    // spins it within that plane.
    m_vDirection = Vector3::UNIT_Z;
    m_vSavedDirection = Vector3::UNIT_Z;
}

void EffectLayer3DGrid::getPropertyList(StringVector& names) const
{
    EffectLayer::getPropertyList(names);
    for (const EffectPropertyInfo& property : kGridProperties)
        names.emplace_back(property.name);
}

bool EffectLayer3DGrid::getPropertyType(const String& name, int& type) const
{
    // The base is asked first, so a name it answers for does not get as far as the grid's table.
    if (EffectLayer::getPropertyType(name, type))
        return true;
    for (const EffectPropertyInfo& property : kGridProperties)
    {
        if (name == property.name)
        {
            type = property.type;
            return true;
        }
    }
    return false;
}

bool EffectLayer3DGrid::getPropertyValue(const String& name, String& value) const
{
    if (EffectLayer::getPropertyValue(name, value))
        return true;
    if (name == "layer_es_rows")
        value = StringUtil::ToStringUInt(m_nRows);
    else if (name == "layer_es_columns")
        value = StringUtil::ToStringUInt(m_nColumns);
    else if (name == "layer_es_interval")
        value = StringUtil::ToStringFloat(m_fInterval);
    else if (name == "layer_es_offviewport")
        value = StringUtil::ToStringFloat(m_fOffViewport);
    else
        return false;
    return true;
}

bool EffectLayer3DGrid::setPropertyValue(const String& name, const String& value)
{
    // The result says only that the name was known: "1" for the rows returns true although setRows
    // ignores it. Counts and interval go through their setters because the arrays have to be
    // refitted with them.
    if (EffectLayer::setPropertyValue(name, value))
        return true;
    if (name == "layer_es_rows")
        setRows(StringUtil::ParseUInt(value));
    else if (name == "layer_es_columns")
        setColumns(StringUtil::ParseUInt(value));
    else if (name == "layer_es_interval")
        setInterval(StringUtil::ParseFloat(value));
    else if (name == "layer_es_offviewport")
        m_fOffViewport = StringUtil::ParseFloat(value);
    else
        return false;
    return true;
}

// Centred on the origin with row 0 at the top and column 0 at the left. With 4 x 4 points at 0.3,
// column 0 gets x = 0 - 0.9 / 2 = -0.45 and column 3 gets 0.45, while row 0 gets y = 0.45. The
// callers' loops do not run for a count of 0, where the subtraction of 1 would wrap.
Vector3 EffectLayer3DGrid::regularPoint(std::uint32_t row, std::uint32_t column) const
{
    const float d = m_fInterval;
    return {static_cast<float>(column) * d - static_cast<float>(m_nColumns - 1) * d / 2.0f,
            static_cast<float>(m_nRows - 1) * d / 2.0f - static_cast<float>(row) * d, 0.0f};
}

// Replaces whatever positions and colours there were, using the current counts and interval, so
// callers store new values in those members first.
void EffectLayer3DGrid::fillRegular()
{
    const std::size_t count = static_cast<std::size_t>(m_nRows) * m_nColumns;
    m_points.resize(count);
    m_colours.assign(count, kWhite);
    m_bTinted = false;
    for (std::uint32_t i = 0; i < m_nRows; ++i)
    {
        for (std::uint32_t j = 0; j < m_nColumns; ++j)
            m_points[static_cast<std::size_t>(i) * m_nColumns + j] = regularPoint(i, j);
    }
    m_bHasArrays = true;
}

bool EffectLayer3DGrid::prepare()
{
    const bool prepared = EffectLayer::prepare();
    // Arrays that were imported or copied stay as they are, so preparing again does not flatten a
    // bent sheet.
    if (!m_bHasArrays)
        fillRegular();
    return prepared;
}

// Looks at the colours afresh instead of only raising the flag, so it can fall back to false once
// the last tinted point is white again or has been cut off. Alpha counts as a tint too.
void EffectLayer3DGrid::updateTinted()
{
    m_bTinted = std::any_of(m_colours.begin(), m_colours.end(),
                            [](const Color& colour) { return std::memcmp(&colour, &kWhite, sizeof(Color)) != 0; });
}

bool EffectLayer3DGrid::setPoint(std::size_t index, const Vector3& position)
{
    // Before the arrays are made the size is 0, so this also refuses every index then.
    if (index >= m_points.size())
        return false;
    m_points[index] = position;
    return true;
}

bool EffectLayer3DGrid::setPointColour(std::size_t index, const Color& colour)
{
    if (index >= m_colours.size())
        return false;
    m_colours[index] = colour;
    updateTinted();
    return true;
}

void EffectLayer3DGrid::setRows(std::uint32_t rows)
{
    // The product is taken in 64 bits so that it cannot wrap below the limit. With 4 columns,
    // 16384 rows make exactly 65536 points and are still accepted.
    if (rows < 2 || rows == m_nRows || static_cast<std::uint64_t>(rows) * m_nColumns > kMaxPoints)
        return;
    const float d = m_fInterval;
    if (m_bHasArrays && m_nRows == 0)
    {
        // A sheet read without rows has no edge to continue.
        m_nRows = rows;
        fillRegular();
    }
    else if (m_bHasArrays)
    {
        const std::size_t columns = m_nColumns;
        // Rows lie one after another, so the rows that stay are simply the front of both arrays; a
        // smaller count cuts rows off the bottom.
        const auto kept = static_cast<std::ptrdiff_t>(std::min(rows, m_nRows) * columns);
        std::vector<Vector3> points(m_points.begin(), m_points.begin() + kept);
        std::vector<Color> colours(m_colours.begin(), m_colours.begin() + kept);
        for (std::uint32_t i = m_nRows; i < rows; ++i)
        {
            for (std::size_t j = 0; j < columns; ++j)
            {
                // Taken by value, because emplace_back may reallocate the vector and leave a
                // reference dangling. For a second added row this is the first added one, so the
                // spacing carries on downward while x and z repeat the bent edge.
                const Vector3 above = points[(i - 1) * columns + j];
                points.emplace_back(above.x, above.y - d, above.z);
                colours.push_back(kWhite);
            }
        }
        // Half the height gained, upward, since rows are added below. From 4 to 6 rows at 0.3 the
        // shift is 0.3: a regular sheet's top goes from 0.45 to 0.75 and its bottom from -1.05 to
        // -0.75. The counts become floats before the subtraction, as an unsigned difference would
        // wrap when the sheet shrinks.
        const float shift = (static_cast<float>(rows) - static_cast<float>(m_nRows)) * d / 2.0f;
        for (Vector3& point : points)
            point.y += shift;
        m_points = std::move(points);
        m_colours = std::move(colours);
        updateTinted();
    }
    // Stored last, because the code above still needs the old count. A sheet without arrays
    // changes only this number, and prepare builds the points from it later.
    m_nRows = rows;
}

void EffectLayer3DGrid::setColumns(std::uint32_t columns)
{
    if (columns < 2 || columns == m_nColumns || static_cast<std::uint64_t>(columns) * m_nRows > kMaxPoints)
        return;
    const float d = m_fInterval;
    if (m_bHasArrays && m_nColumns == 0)
    {
        // fillRegular sizes the arrays from this member, so it has to be set before the call.
        m_nColumns = columns;
        fillRegular();
    }
    else if (m_bHasArrays)
    {
        // Unlike in setRows, a change of columns moves the start of each row, so both arrays are
        // rebuilt row by row from the first kept points of each.
        const std::uint32_t kept = std::min(columns, m_nColumns);
        std::vector<Vector3> points;
        std::vector<Color> colours;
        points.reserve(static_cast<std::size_t>(m_nRows) * columns);
        colours.reserve(points.capacity());
        for (std::uint32_t i = 0; i < m_nRows; ++i)
        {
            const std::size_t row = static_cast<std::size_t>(i) * m_nColumns;
            points.insert(points.end(), m_points.begin() + static_cast<std::ptrdiff_t>(row),
                          m_points.begin() + static_cast<std::ptrdiff_t>(row + kept));
            colours.insert(colours.end(), m_colours.begin() + static_cast<std::ptrdiff_t>(row),
                           m_colours.begin() + static_cast<std::ptrdiff_t>(row + kept));
            // The old right-hand point of this row. The loop after it runs only when columns are
            // added: from 4 to 6, k takes 1 and 2, placing points one and two intervals further
            // right at the same y and z.
            const Vector3 last = m_points[row + m_nColumns - 1];
            for (std::uint32_t k = 1; m_nColumns - 1 + k < columns; ++k)
            {
                points.emplace_back(last.x + static_cast<float>(k) * d, last.y, last.z);
                colours.push_back(kWhite);
            }
        }
        // Negative for a growing sheet, since columns are added on the right and the sheet has to
        // move left: -0.3 from 4 to 6 columns at 0.3.
        const float shift = -(static_cast<float>(columns) - static_cast<float>(m_nColumns)) * d / 2.0f;
        for (Vector3& point : points)
            point.x += shift;
        m_points = std::move(points);
        m_colours = std::move(colours);
        updateTinted();
    }
    m_nColumns = columns;
}

void EffectLayer3DGrid::setInterval(float interval)
{
    // Setting the current value again must not reach fillRegular, which would wipe out an edited
    // sheet.
    if (interval == m_fInterval)
        return;
    m_fInterval = interval;
    if (m_bHasArrays)
        fillRegular();
}

// The left factor applies first: points are scaled, then rotated, then moved. The position is
// added after the rotation, so it is neither scaled nor turned.
Matrix4 EffectLayer3DGrid::getParticlePlacement(const Quaternion& orientation) const
{
    Matrix4 rotation;
    rotation.fromQuaternion(quadTurn(m_vSavedDirection, m_fSelfRotation) * orientation);
    Matrix4 placement;
    placement.makeScale(Vector3(m_fScale));
    placement = placement * rotation;
    placement.setTranslation(placement.getTranslation() + m_vPosition);
    return placement;
}

Matrix4 EffectLayer3DGrid::getGridMatrix()
{
    // The node's matrix comes last and brings its rotation along, which EffectLayer2DGrid leaves
    // out. The layer must belong to an effect with a parent scene node by now.
    return getParticlePlacement(m_qOrientation) * m_pEffect->getParentSceneNode()->getWorldMatrix();
}

void EffectLayer3DGrid::_updateRenderQueue()
{
    // Counts below 2 can only come from a file: such a sheet has no quad to draw.
    if (!isQuadDrawable(*this) || m_pMaterial == nullptr || !m_bHasArrays || m_nRows < 2 || m_nColumns < 2)
        return;
    const std::uint32_t rows = m_nRows;
    const std::uint32_t columns = m_nColumns;
    // importData does not hold counts to this limit, so a larger sheet can be loaded but is not
    // drawn. Past this point the 32-bit products below cannot overflow.
    if (static_cast<std::uint64_t>(rows) * columns > kMaxPoints)
        return;
    const std::uint32_t vertexCount = rows * columns;
    // Six indices for each cell between neighbouring points: 4 x 4 points have 3 x 3 cells and so
    // 54 indices.
    const std::uint32_t indexCount = (rows - 1) * (columns - 1) * 6;
    const LockedQuad locked = lockLayerVertices(*this, false, vertexCount, indexCount, "EffectLayer3DGrid");
    if (locked.vertices == nullptr)
        return;
    // The sheet's vertices start here in the locked buffer, so its indices, counted from 0, have
    // to be moved by this much.
    const std::uint16_t first = locked.first;
    EffectVertexFmt* vertices = locked.vertices;
    std::uint16_t* indices = locked.indices;
    // A virtual call with a side effect: in EffectLayer2DGrid it also stores the facing that
    // getGridOrientation returns.
    const Matrix4 placement = getGridMatrix();
    // Copies: the vertex stores could otherwise alias what the loop reads.
    const EffectMaterial::UVRect rect = m_pMaterial->getCurrentRect();
    const bool swap = m_pMaterial->isUVSwap();
    // Points enclose one gap fewer than their number, so four columns over a width of 1 step by
    // 1/3. The check for counts below 2 keeps both divisors at 1 or more.
    const float du = (rect.rightU - rect.leftU) / static_cast<float>(columns - 1);
    const float dv = (rect.bottomV - rect.topV) / static_cast<float>(rows - 1);
    const SheetInputs sheet{placement, m_points.data(), m_colours.data(), m_colour, rows, columns};
    // Swap and tint are settled once here by picking one of four instances, so the loop over the
    // points does not branch on them.
    if (swap)
        (m_bTinted ? writeSheet<true, true> : writeSheet<true, false>)(sheet, rect.leftU, du, rect.bottomV, -dv,
                                                                       vertices);
    else
        (m_bTinted ? writeSheet<false, true> : writeSheet<false, false>)(sheet, rect.topV, dv, rect.leftU, du,
                                                                         vertices);
    if (m_nPatternRows != rows || m_nPatternColumns != columns)
    {
        m_indexPattern.clear();
        for (std::uint32_t i = 0; i + 1 < rows; ++i)
        {
            for (std::uint32_t j = 0; j + 1 < columns; ++j)
            {
                // Two triangles a cell, wound the same way and sharing the edge from below to top
                // + 1. In a 4 x 4 sheet the first cell gives 0 4 1 and 4 5 1. The casts lose
                // nothing, as the point limit keeps the highest index at 65535.
                const auto top = static_cast<std::uint16_t>(i * columns + j);
                const auto below = static_cast<std::uint16_t>(top + columns);
                m_indexPattern.insert(m_indexPattern.end(), {top, below, static_cast<std::uint16_t>(top + 1), below,
                                                             static_cast<std::uint16_t>(below + 1),
                                                             static_cast<std::uint16_t>(top + 1)});
            }
        }
        m_nPatternRows = rows;
        m_nPatternColumns = columns;
    }
    // The pattern holds exactly indexCount entries, since both come from the same rows and
    // columns.
    writeOffsetIndices(m_indexPattern.data(), indexCount, first, indices);
}

void EffectLayer3DGrid::mergeBoundingBox(Box& box)
{
    if (!m_bActive)
        return;
    // The node's matrix is not applied, so the points are merged relative to the effect's node,
    // not in the world as getGridMatrix places them.
    const Matrix4 placement = getParticlePlacement(m_qOrientation);
    for (const Vector3& point : m_points)
        box.mergePoint(placement.transformAffine(point));
}

void EffectLayer3DGrid::importData(DataStream& stream, std::uint32_t version)
{
    // The common layer block comes first in the stream, so the base has to read it before the
    // grid's own values.
    EffectLayer::importData(stream, version);
    EffectDataReader reader(stream);
    // Held in locals until the size check has passed, so that the exception below leaves the
    // member counts matching the arrays already there.
    const std::uint32_t rows = reader.readUInt32();
    const std::uint32_t columns = reader.readUInt32();
    m_fInterval = reader.readFloat();
    m_fOffViewport = reader.readFloat();
    // Counts that ask for more points than the data holds are a damaged file, found before the
    // arrays are sized from them.
    const std::uint64_t count = static_cast<std::uint64_t>(rows) * columns;
    // A 4 x 4 sheet needs 16 x 28 = 448 bytes here. Counts of 0 or 1 pass as well, and
    // _updateRenderQueue then skips the sheet.
    if (count * kBytesPerPoint > reader.bytesLeft())
    {
        ZEPH_LOG_ERROR("EffectLayer3DGrid: %u x %u points are more than the data holds", rows, columns);
        throw EffectDataDamaged();
    }
    m_nRows = rows;
    m_nColumns = columns;
    m_points.resize(count);
    m_colours.resize(count);
    // The file holds the whole array of points before the first colour, so the two loops cannot be
    // merged.
    for (Vector3& point : m_points)
        point = reader.readVector3();
    for (Color& colour : m_colours)
        colour = reader.readColour();
    // The flag is not part of the file and has to be worked out from the colours just read.
    updateTinted();
    m_bHasArrays = true;
}

void EffectLayer3DGrid::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectLayer::exportData(stream, version);
    EffectDataWriter writer(stream);
    writer.writeUInt32(m_nRows);
    writer.writeUInt32(m_nColumns);
    writer.writeFloat(m_fInterval);
    writer.writeFloat(m_fOffViewport);
    // A sheet never prepared is written as prepare would make it.
    for (std::uint32_t i = 0; i < m_nRows; ++i)
    {
        // The layout has no mark for missing arrays, so a sheet without them is written in full
        // and has arrays once it is read back.
        for (std::uint32_t j = 0; j < m_nColumns; ++j)
            writer.writeVector3(m_bHasArrays ? m_points[static_cast<std::size_t>(i) * m_nColumns + j] : regularPoint(i, j));
    }
    const std::size_t count = static_cast<std::size_t>(m_nRows) * m_nColumns;
    for (std::size_t i = 0; i < count; ++i)
        writer.writeColour(m_bHasArrays ? m_colours[i] : kWhite);
}

void EffectLayer3DGrid::copyAttributesTo(EffectParticle* target) const
{
    EffectLayer::copyAttributesTo(target);
    // The cast is unchecked: the target must be an EffectLayer3DGrid or derived from it.
    auto& grid = *static_cast<EffectLayer3DGrid*>(target);
    // Assigned directly, since setRows and setColumns would refit the target's old arrays. The
    // index pattern is not copied; the target compares its own pattern's counts when it draws and
    // rebuilds it if they differ.
    grid.m_nRows = m_nRows;
    grid.m_nColumns = m_nColumns;
    grid.m_fInterval = m_fInterval;
    grid.m_points = m_points;
    grid.m_colours = m_colours;
    grid.m_bTinted = m_bTinted;
    grid.m_bHasArrays = m_bHasArrays;
    grid.m_fOffViewport = m_fOffViewport;
}
}
