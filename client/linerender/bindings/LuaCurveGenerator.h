#pragma once

#include "client/linerender/ICurveGenerator.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/TableVisitor.h"

namespace QUADRON
{
// A curve a script supplies: a table answering curve:getVersion() and curve:getPoints(count),
// both called in protected mode, their errors reported as script exceptions. A value that is no
// table counts as a table without the two functions, a result of getPoints that is no table as
// an empty list. At most MaxReadPoints points are read, so a length that lies cannot stall the
// frame. The line drawn from the last points read is charged to the curve's state while the curve
// lasts; a curve whose points a call of the state may not hold gives none.
class LuaCurveGenerator final : public ICurveGenerator
{
public:
    static constexpr int MaxReadPoints = 10924;

    explicit LuaCurveGenerator(LUA_REGISTER::TableVisitor curve) : m_curve(std::move(curve)) {}

    // Element i of the result: its fields x, y, z (0 when missing), or the largest float on every
    // axis for an element that is no table.
    std::vector<ZEPH::Vector3> getPoints(int count) override;
    // -1 without a getVersion function or when the call fails; 0 for a result that is no integer.
    std::int64_t getVersion() override;

private:
    LUA_REGISTER::TableVisitor m_curve;
    LUA_REGISTER::NativeCharge m_lineCharge;
};
}
