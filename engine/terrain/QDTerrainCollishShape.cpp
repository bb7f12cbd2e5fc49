#include "engine/terrain/QDTerrainCollishShape.h"

#include "engine/terrain/TerrainData.h"

namespace ZEPH
{
QDTerrainCollishShape::QDTerrainCollishShape(const TerrainData& terrain)
    : btHeightfieldTerrainShape(terrain.getWidth() + 1, terrain.getHeight() + 1, static_cast<const void*>(terrain.getHeights()), 1.0f, -255.0f,
                                255.0f, 1, PHY_FLOAT, false),
      m_pTerrain(&terrain)
{
}

// The samples belong to the terrain.
QDTerrainCollishShape::~QDTerrainCollishShape() = default;

btScalar QDTerrainCollishShape::getRawHeightFieldValue(int x, int y) const
{
    return m_pTerrain->getDecodedHeight(x, y);
}
}
