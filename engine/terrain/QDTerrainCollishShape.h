#pragma once

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace ZEPH
{
class TerrainData;

// A heightfield over a terrain's own half-float samples, read in place: one unit between
// neighbouring samples, y up, heights from -255 to 255 as Bullet bounds them.
ATTRIBUTE_ALIGNED16(class) QDTerrainCollishShape : public btHeightfieldTerrainShape
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    explicit QDTerrainCollishShape(const TerrainData& terrain);
    ~QDTerrainCollishShape() override;

    btScalar getRawHeightFieldValue(int x, int y) const override;

private:
    const TerrainData* m_pTerrain;
};
}
