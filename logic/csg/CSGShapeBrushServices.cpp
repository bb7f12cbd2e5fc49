/*
 * Installs, exports and merges brushes outside the normal rebuild of a shape. Custom triangles
 * replace the shape's brush after a check, and the export writes the current brush to a file whose
 * name has been tested first. The merge is static: it works on transformed copies of the operands
 * and folds them into one result, pair by pair, under a shared work budget.
 */
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "logic/csg/BrushObjWriter.h"
#include "logic/csg/CSGBrushOperation.h"
#include "logic/csg/CSGShape.h"
#include "logic/csg/ScriptBrushCheck.h"

#include <filesystem>

namespace QUADRON
{
namespace
{
// A name under the writable folder: relative, without "..".
bool staysInWritableFolder(const std::filesystem::path& name)
{
    // Joining paths with operator/ discards the left side when the right one is absolute, so the
    // folder would be lost.
    if (name.has_root_path())
        return false;
    for (const std::filesystem::path& part : name)
    {
        // Compared by whole path component: "a/../b.obj" is refused, while "a..b.obj" passes.
        if (part == "..")
            return false;
    }
    return true;
}

std::filesystem::path writableFolder()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    if (root == nullptr || root->getWriteablePath().empty())
        return std::filesystem::path();
    return std::filesystem::path(root->getWriteablePath().c_str());
}
}

void CSGShape::buildCustomBrush(const std::vector<ZEPH::Vector3>& vertices, const std::vector<ZEPH::Vector2>& uvs,
                                const std::vector<std::int32_t>& colors)
{
    if (!acceptScriptBrush("buildCustomBrush", vertices, {&uvs}))
        return;
    m_bCustomBrush = !vertices.empty();
    if (!vertices.empty())
    {
        // A new brush is created instead of refilling the old one, which others may share.
        m_pBrush = CSGBrush::create();
        m_pBrush->build(vertices, uvs, colors, {}, {}, {});
        m_bUpdateRequested = false;
    }
    updateStatSize();
}

bool CSGShape::outputShapeObj(const ZEPH::String& name) const
{
    const std::filesystem::path relative(name.empty() ? "outputShapeObj.obj" : name.c_str());
    if (!staysInWritableFolder(relative))
    {
        ZEPH_LOG_ERROR("outputShapeObj: %s is not a name inside the writable folder", relative.c_str());
        return false;
    }
    if (m_pBrush == nullptr)
    {
        ZEPH_LOG_ERROR("outputShapeObj: the shape has no brush yet");
        return false;
    }
    const std::filesystem::path path = writableFolder() / relative;
    if (!writeBrushObj(*m_pBrush, ZEPH::String(path.c_str())))
    {
        ZEPH_LOG_ERROR("outputShapeObj: could not write %s", path.c_str());
        return false;
    }
    return true;
}

std::shared_ptr<CSGBrush> CSGShape::combineOperandBrushes(const std::vector<std::shared_ptr<CSGBrush>>& operands,
                                                          const ZEPH::Transform& reference, float snap,
                                                          const ZEPH::Vector3& uvScale, CSGMergeBudget& budget)
{
    // Cuts need something to cut, so the unions are gathered apart and merged first. Operands
    // given as subtract A, union B, union C yield (B + C) - A. Null operands are skipped.
    std::vector<std::shared_ptr<CSGBrush>> unions;
    std::vector<std::shared_ptr<CSGBrush>> cuts;
    for (const std::shared_ptr<CSGBrush>& operand : operands)
    {
        if (operand == nullptr)
            continue;
        auto copy = CSGBrush::create();
        *copy = *operand;
        copy->copyTransformed(reference, operand->transform);
        (operand->operation == Union ? unions : cuts).push_back(std::move(copy));
    }
    if (unions.empty())
        return nullptr;
    const CSGBrushOperation operation;
    // With a single union this transformed copy is the starting result, and no merge is spent on
    // it.
    std::shared_ptr<CSGBrush> result = unions.front();
    for (std::size_t i = 1; i < unions.size(); ++i)
    {
        auto merged = CSGBrush::create();
        // A failed merge abandons the whole combination; the partial result is not handed out.
        if (!operation.mergeBrushes(Union, result, unions[i], merged, snap, uvScale, budget))
            return nullptr;
        result = std::move(merged);
    }
    for (const std::shared_ptr<CSGBrush>& cut : cuts)
    {
        // Each step writes to a fresh brush, because the merge still reads the previous result as
        // its left operand.
        auto merged = CSGBrush::create();
        // Any operation but intersection and subtraction leaves the result empty.
        if ((cut->operation == Intersection || cut->operation == Subtraction) &&
            !operation.mergeBrushes(static_cast<std::uint8_t>(cut->operation), result, cut, merged, snap, uvScale,
                                    budget))
            return nullptr;
        result = std::move(merged);
    }
    return result;
}
}
