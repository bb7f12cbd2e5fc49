#include "logic/constraint/ConstraintBase.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/ConstraintWorldEnds.h"
#include "logic/constraint/OrderedCompare.h"

namespace QUADRON
{
void ConstraintBase::storeNumber(float& field, float value, const char* property, bool drawn)
{
    if (!differs(value, field))
        return;
    field = value;
    if (drawn)
        onDisplayChanged();
    markPropertyChanged(property);
    notifyPropertyChanged(property, "");
}

void ConstraintBase::storeFlag(bool& field, bool value, const char* property)
{
    if (value == field)
        return;
    field = value;
    markPropertyChanged(property);
    notifyPropertyChanged(property, "");
}

float ConstraintBase::measureEndDistance() const
{
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    if (master == nullptr || slave == nullptr)
        return 0.0f;
    return constraintWorldEnd(*master, getMasterLocalPos()).distance(constraintWorldEnd(*slave, getSlaveLocalPos()));
}
}
