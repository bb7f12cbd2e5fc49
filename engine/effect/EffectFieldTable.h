#pragma once

#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/IElement.h"

#include <cstdint>

namespace ZEPH
{
// A layer kind's own plain fields described once, in file order: property name and type, the
// member, and the first file version that stores it. The kind's property operations, its file
// block and its copy all walk the one table, so they cannot drift apart.
template <typename Owner>
struct EffectField
{
    const char* name;
    int type;
    float Owner::*asFloat;
    std::int32_t Owner::*asInt;
    bool Owner::*asBool;
    std::uint32_t sinceVersion;
};

template <typename Owner>
constexpr EffectField<Owner> floatField(const char* name, float Owner::*member)
{
    return {name, EPT_FLOAT, member, nullptr, nullptr, 0};
}

template <typename Owner>
constexpr EffectField<Owner> intField(const char* name, std::int32_t Owner::*member)
{
    return {name, EPT_INT, nullptr, member, nullptr, 0};
}

template <typename Owner>
constexpr EffectField<Owner> boolField(const char* name, bool Owner::*member, std::uint32_t sinceVersion = 0)
{
    return {name, EPT_BOOL, nullptr, nullptr, member, sinceVersion};
}

template <typename Owner, std::size_t N>
void appendFieldNames(const EffectField<Owner> (&table)[N], StringVector& names)
{
    for (const EffectField<Owner>& field : table)
        names.emplace_back(field.name);
}

template <typename Owner, std::size_t N>
bool findFieldType(const EffectField<Owner> (&table)[N], const String& name, int& type)
{
    for (const EffectField<Owner>& field : table)
    {
        if (name == field.name)
        {
            type = field.type;
            return true;
        }
    }
    return false;
}

// Numbers and switches as the effect's property texts write them.
template <typename Owner, std::size_t N>
bool getFieldText(const EffectField<Owner> (&table)[N], const Owner& owner, const String& name, String& value)
{
    for (const EffectField<Owner>& field : table)
    {
        if (name != field.name)
            continue;
        if (field.asFloat != nullptr)
            value = StringUtil::ToStringFloat(owner.*field.asFloat);
        else if (field.asInt != nullptr)
            value = StringUtil::ToStringInt(owner.*field.asInt);
        else
            value = StringUtil::ToStringBool(owner.*field.asBool);
        return true;
    }
    return false;
}

template <typename Owner, std::size_t N>
bool setFieldText(const EffectField<Owner> (&table)[N], Owner& owner, const String& name, const String& value)
{
    for (const EffectField<Owner>& field : table)
    {
        if (name != field.name)
            continue;
        if (field.asFloat != nullptr)
            owner.*field.asFloat = StringUtil::ParseFloat(value);
        else if (field.asInt != nullptr)
            owner.*field.asInt = StringUtil::ParseInt(value);
        else
            owner.*field.asBool = StringUtil::ParseBool(value);
        return true;
    }
    return false;
}

// Raw little-endian, each field only from its version on; throws EffectDataEnd when cut short.
template <typename Owner, std::size_t N>
void readFields(const EffectField<Owner> (&table)[N], Owner& owner, DataStream& stream, std::uint32_t version)
{
    EffectDataReader reader(stream);
    for (const EffectField<Owner>& field : table)
    {
        if (version < field.sinceVersion)
            continue;
        if (field.asFloat != nullptr)
            owner.*field.asFloat = reader.readFloat();
        else if (field.asInt != nullptr)
            owner.*field.asInt = reader.readInt32();
        else
            owner.*field.asBool = reader.readBool();
    }
}

template <typename Owner, std::size_t N>
void writeFields(const EffectField<Owner> (&table)[N], const Owner& owner, DataStream& stream, std::uint32_t version)
{
    EffectDataWriter writer(stream);
    for (const EffectField<Owner>& field : table)
    {
        if (version < field.sinceVersion)
            continue;
        if (field.asFloat != nullptr)
            writer.writeFloat(owner.*field.asFloat);
        else if (field.asInt != nullptr)
            writer.writeInt32(owner.*field.asInt);
        else
            writer.writeBool(owner.*field.asBool);
    }
}

template <typename Owner, std::size_t N>
void copyFields(const EffectField<Owner> (&table)[N], const Owner& from, Owner& to)
{
    for (const EffectField<Owner>& field : table)
    {
        if (field.asFloat != nullptr)
            to.*field.asFloat = from.*field.asFloat;
        else if (field.asInt != nullptr)
            to.*field.asInt = from.*field.asInt;
        else
            to.*field.asBool = from.*field.asBool;
    }
}
}
