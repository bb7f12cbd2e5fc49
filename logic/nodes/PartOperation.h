#pragma once

#include "engine/math/Transform.h"
#include "logic/csg/CSGShape.h"
#include "logic/instance/InstanceType.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace LUA_REGISTER
{
class TableVisitor;
}

namespace QUADRON
{
class MapMergeBudget;

// The CSG shape whose solid is the boolean combination of other CSG shapes, each taking part
// with its own boolean operation. Scripts hand it the shapes, merge them and split them again;
// the merged brush is shared, under the operation's content key, by every operation of that key.
class PartOperation : public CSGShape
{
public:
    // What a key's operations share: never a null brush (a merge without result is empty).
    struct MergeShapesData
    {
        std::shared_ptr<CSGBrush> brush;
        std::vector<ZEPH::Transform> localTransforms;
        ZEPH::Vector3 tillBaseScale{1.0f, 1.0f, 1.0f};
    };
    // Process-wide, main thread only. An entry whose brush an operation holds stays; the others
    // stay until the cache reaches MergeShapesSweepSize entries, or twice its size after the last
    // sweep, and are then let go: a map entered again in the same session still finds its
    // operations' brushes, yet the keys that scripts and maps name one after another cannot hold
    // their brushes without end.
    static std::map<ZEPH::String, MergeShapesData>& mergeShapesDataCache();
    static constexpr std::size_t MergeShapesSweepSize = 1024;
    // Enters the key's data (the brush held by the operation that builds it) into the cache.
    static void keepMergeShapesData(const ZEPH::String& key, MergeShapesData data);
    // (microseconds << 14) | sequence, the instance ids' clock and sequence, as signed decimal.
    static ZEPH::String makeMergeShapesDataKey(std::uint64_t microseconds);
    static ZEPH::String makeMergeShapesDataKey();

    PartOperation();
    ~PartOperation() override;

    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    static PartOperation* castToPartOperation(Instance* instance);
    std::uint64_t getMemorySize() const override;

    // Cached data of the key, else the merge of csgChildren, which takes from the map's budget
    // (MapMergeBudget) too; an empty key gives an empty brush.
    void buildBrush(std::shared_ptr<CSGBrush>& brush) override;
    ZEPH::Box getMeshBounds() override { return getModelBox(); }
    ZEPH::Box getLocalBounds() override { return getModelBox(); }
    bool recomputeSideUVs() override { return true; }
    bool useSideDistanceUV2() override { return true; }
    void setWorldTransform(const ZEPH::Transform& transform, bool fromPhysics, bool drive, bool silent) override;
    void setSize(const ZEPH::Vector3& size) override;
    // Proportional: the other two axes follow by the same factor.
    void setSizeX(float value) override;
    void setSizeY(float value) override;
    void setSizeZ(float value) override;
    void recalculateAABB() override;
    // Only once its collision is built.
    bool isReadyForConstraints() const override;

    // Re-bases the operation on the first child, combines the children, re-centres, makes a key
    // when there is none and hands the data to the scripts; null without children. A merge too
    // costly for its budget (CSGMergeBudget) is refused: null, logged, the operation, its children
    // and their placements left as they were.
    std::shared_ptr<CSGBrush> mergeShapes();
    // Null (nothing changed) for an empty list or a merge too costly; null brush when no shape is
    // a union.
    std::shared_ptr<CSGBrush> setInnerShapes(const std::vector<CSGShape*>& shapes, const ZEPH::Vector3& uvScale);
    // Moves the origin to the centre of the solid without moving the solid.
    void recenterShape();
    // In a scene the shapes go back under the root workspace and the operation is destroyed;
    // outside one the shapes are destroyed.
    void splitShapes(const std::vector<CSGShape*>& shapes);
    std::vector<ZEPH::Transform> splitShapesForEditor();

    const ZEPH::String& getMergeShapesDataKey() const { return m_strMergeShapesDataKey; }
    // The merged shapes' key with a shape's texts, which scripts set.
    std::size_t setterTextBytes() const override
    {
        return CSGShape::setterTextBytes() + m_strMergeShapesDataKey.size();
    }
    void setMergeShapesDataKey(const ZEPH::String& key);
    // The shapes the next merge combines. Scripts name them a call before the merge, so they are
    // held by runtime id and one deleted meanwhile is left out; the operation itself is refused
    // with a logged error, since merging it would build its own brush from its own merge.
    void setCSGChildren(const std::vector<CSGShape*>& shapes);
    void addCSGChild(Instance* shape);
    // Those still standing, in the order named.
    std::vector<CSGShape*> getCSGChildren() const;
    const std::vector<ZEPH::Transform>& getLocalTransforms() const { return m_localTransforms; }
    const ZEPH::Vector3& getTillBaseScale() const { return m_tillBaseScale; }
    // A copy of the merged solid's box when valid, else the empty box.
    ZEPH::Box getModelBox() const { return m_shapeBox.isValid ? m_shapeBox : ZEPH::Box(); }
    ZEPH::Vector3 getMaterialScale();

    // True when the key is cached, after taking the entry's data.
    bool findMergeShapesData();
    // Asks the scripts for the key's data ("loadBrushData"); true when they gave a brush, which
    // is then the operation's and cached under the key.
    bool loadBrushData();
    // "tillBaseScale" (else the current scale) and, for the CSG children, their placements: the
    // stored texts when there is one a child, else the children's own less the first's origin.
    void loadAdditionalData(const LUA_REGISTER::TableVisitor& table);
    // "basicShapesData", "brushData" and "additionalData" on the table; nothing without a brush.
    void writeMergeShapesData(const std::shared_ptr<CSGBrush>& brush, const std::vector<CSGShape*>& shapes,
                              const LUA_REGISTER::TableVisitor& table);
    // Makes a key when there is none and sends "saveMergeShapesData" to the scripts.
    void saveMergeShapesData(const std::shared_ptr<CSGBrush>& brush, const std::vector<CSGShape*>& shapes);

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override { shape = createShapeByFidelity(); }

private:
    // mergeShapes, taking from the map's budget too when there is one; with that budget spent
    // it answers null at once, counted there, the children kept.
    std::shared_ptr<CSGBrush> mergeShapesWithin(MapMergeBudget* map);
    // The brush of the shapes and their placements, made the operation's; false, with an error
    // logged and nothing changed, when the merge is refused as too costly. enclosing, when not
    // null, is a budget the merge takes from besides its own.
    bool combineShapes(const std::vector<CSGShape*>& shapes, const ZEPH::Vector3& uvScale,
                       CSGMergeBudget* enclosing);

    ZEPH::Box m_shapeBox;
    ZEPH::String m_strMergeShapesDataKey;
    std::vector<ZEPH::Transform> m_localTransforms;
    std::vector<std::int64_t> m_csgChildIds;
    ZEPH::Vector3 m_tillBaseScale{1.0f, 1.0f, 1.0f};
    bool m_bShapeChanged = false;
};
}
