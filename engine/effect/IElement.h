#pragma once

#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
// Type codes of effect element properties, as editors and scripts see them.
enum EffectPropertyType : int
{
    EPT_BOOL = 0,
    EPT_INT = 5,
    EPT_UINT = 6,
    EPT_FLOAT = 9,
    EPT_FLOAT_FINE = 10,
    EPT_VECTOR3 = 13,
    EPT_DIRECTION = 14,
    EPT_VECTOR4 = 15,
    EPT_COLOUR = 19,
    EPT_RENDER_GROUP = 24,
    EPT_BLEND_MODE = 31,
    EPT_INTERPOLATION_MODE = 32,
    EPT_AMPLITUDE_FILTER = 33,
    EPT_TEXTURE = 35,
    EPT_MESH = 57,
    EPT_SKINNED_MESH = 58,
    EPT_SKELETON = 59,
    EPT_ANIMATION = 60,
    EPT_BONE = 61,
    EPT_FILE_TEXT = 62,
    EPT_VALUE_SPACE = 67,
};

// The property interface of every effect element: named values read and written as text.
// An unknown name answers false and changes nothing; a derived element lists its base's names
// first and asks its base first.
class IElement
{
public:
    virtual ~IElement() = default;
    virtual void getPropertyList(StringVector& names) const = 0;
    virtual bool getPropertyType(const String& name, int& type) const = 0;
    virtual bool getPropertyValue(const String& name, String& value) const = 0;
    virtual bool setPropertyValue(const String& name, const String& value) = 0;
};
}

namespace ZEPH
{
// One row of an element's property table.
struct EffectPropertyInfo
{
    const char* name;
    int type;
};

template <std::size_t N>
void appendPropertyNames(const EffectPropertyInfo (&table)[N], StringVector& names)
{
    for (const EffectPropertyInfo& info : table)
        names.emplace_back(info.name);
}

template <std::size_t N>
bool findPropertyType(const EffectPropertyInfo (&table)[N], const String& name, int& type)
{
    for (const EffectPropertyInfo& info : table)
    {
        if (name == info.name)
        {
            type = info.type;
            return true;
        }
    }
    return false;
}
}
