/*
 * Reads a property's text from the object's cache, where empty text counts as none cached.
 */
#include "logic/classdb/InstanceProperty.h"

#include "logic/classdb/PropertySet.h"

namespace QUADRON
{
ZEPH::String InstanceProperty::getValueString(PropertySet* object) const
{
    ZEPH::String cached = object->getCachedValue(m_nIndex);
    return cached.empty() ? m_strDefaultText : cached;
}
}
