#pragma once

#include "client/linerender/ICurveGenerator.h"
#include "client/linerender/LineObject.h"
#include "engine/math/Color.h"
#include "engine/math/Transform.h"
#include "logic/instance/InstanceType.h"
#include "logic/movable/MovableNode.h"
#include "logic/nodes/BodilessNode.h"
#include "logic/nodes/RenderList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class Material;
}

namespace QUADRON
{
// A ribbon along a script curve: the curve's points carried through the node's world transform
// become a strip of quads whose vertices the line material's shader pushes apart to the width.
// The geometry is rebuilt when the curve's version is new or -1, the node moved, or its colour
// or width changed. Listed and drawn only in a scene of the client world. Main thread only.
class LineRenderer : public BodilessNode
{
public:
    using List = RenderList<LineRenderer>;

    LineRenderer();
    ~LineRenderer() override;

    // Declares "LineRenderer" (after MovableNode), its script class and its creator once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    void notification(std::int32_t code, bool reversed) override;

    // The frame's shared line values, then every listed node's frame update in list order; the
    // time is not used.
    static void RenderTick(float elapsedSeconds);
    // The node's own part of a frame: the shared values are RenderTick's.
    void updateRender();

    // A curve replaced while one of its calls is answering is kept until the frame update has
    // returned: a script's curve may give its node another curve while the frame waits.
    void setCurve(std::shared_ptr<ICurveGenerator> curve);
    // Null clears it; the line object, when there is one, binds the shared values to it.
    void setMaterial(ZEPH::Material* material);
    ZEPH::Material* getMaterial() const { return m_pMaterial; }
    const ZEPH::Color& getColor() const { return m_color; }
    void setColor(const ZEPH::Color& color);
    float getWidth() const { return m_fWidth; }
    void setWidth(float width);
    // Dropped while the node has no line object; shows at the next rebuild.
    void setSegmentLength(float length);
    LineObject* getLineObject() const { return m_pLineObject.get(); }

    List::Slot& renderSlot() { return m_listSlot; }
    std::int32_t getListIndex() const { return m_listSlot.index; }

private:
    // Marks the span of a frame update in which the curve may be asked; the curves replaced
    // inside it go when the outermost span ends.
    class CurveCallSpan
    {
    public:
        explicit CurveCallSpan(LineRenderer& node) : m_node(node) { ++m_node.m_nCurveCallSpans; }
        ~CurveCallSpan()
        {
            // The count carries the mark of kept curves, so a still line's span ends on one test.
            if (--m_node.m_nCurveCallSpans == CurvesKept) [[unlikely]]
                m_node.dropKeptCurves();
        }
        CurveCallSpan(const CurveCallSpan&) = delete;
        CurveCallSpan& operator=(const CurveCallSpan&) = delete;

    private:
        LineRenderer& m_node;
    };

    void handleNotification(std::int32_t code);
    void dropKeptCurves();
    void frameUpdate();
    // A still line's frame found its version, dirt or transform writes changed.
    [[gnu::noinline]] void catchUp(ICurveGenerator& curve, std::int64_t version, bool stale);
    void rebuild(ICurveGenerator& curve, const ZEPH::Transform& world);

    std::unique_ptr<LineObject> m_pLineObject;
    std::shared_ptr<ICurveGenerator> m_pCurve;
    // Kept rather than the frame holding a count on its curve each time, which cost two atomic
    // operations a line a frame, most of a still line's frame.
    std::vector<std::shared_ptr<ICurveGenerator>> m_replacedCurves;
    // The open spans, plus CurvesKept while m_replacedCurves holds any.
    static constexpr std::uint32_t CurvesKept = 1u << 31;
    std::uint32_t m_nCurveCallSpans = 0;
    ZEPH::Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fWidth = 1.0f;
    ZEPH::Material* m_pMaterial = nullptr;
    List::Slot m_listSlot;
    // Set until the first rebuild, and left set by a rebuild from version -1, which asks for one
    // every frame.
    bool m_bDirty = true;
    bool m_bCapLogged = false;
    std::int64_t m_nLastVersion = -1;
    // The world transform at the last rebuild, and the node's count of transform writes when it
    // was last found equal to it: while the count stays, the matrices need no comparison.
    ZEPH::Transform m_lastWorld;
    std::uint64_t m_nCheckedWorldWrites = ~std::uint64_t(0);
};
}
