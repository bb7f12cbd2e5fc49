/*
 * Turns a constant array of rows, each holding a pointer to member, into text access, binary
 * reading and writing, and copying of an owner's fields. The small builder functions make the
 * rows; EffectForce::kFields is one such table. The loops pick rows by name or by version and pass
 * the member through visitField to a generic lambda, so that overload resolution among the
 * EffectFieldText functions chooses the conversion from the member's real type. No state is kept
 * between calls. Row order is the file layout, so inserting, moving or removing a row changes how
 * stored data is read.
 */
#pragma once

#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/IElement.h"

#include <cstdint>

namespace ZEPH
{
// An element kind's own plain fields described once, in file order: property name and type, the
// member (exactly one of the pointers is set), and the first file version that stores it. The
// kind's property operations, its file block and its copy all walk the one table, so they cannot
// drift apart.
template <typename Owner>
struct EffectField
{
    // Kept as a bare pointer, so the text must outlive the table; a string literal does.
    const char* name;
    // What findFieldType reports. It does not choose the conversion: that follows from which
    // member pointer is set.
    int type;
    float Owner::*asFloat;
    std::int32_t Owner::*asInt;
    bool Owner::*asBool;
    Vector3 Owner::*asVector3;
    Color Owner::*asColour;
    // 0 stores the field in every version. With 3, a version 2 block neither holds nor reads it,
    // and the member keeps the value it had.
    std::uint32_t sinceVersion;
    // A file name: a byte count and its bytes, at most kMaxTextBytes characters kept.
    String Owner::*asText = nullptr;
};

// The initialisers are positional: the member pointer must stand in the slot of its own type, in
// the order EffectField declares them. asText is left out and takes its nullptr default.
template <typename Owner>
constexpr EffectField<Owner> floatField(const char* name, float Owner::*member, std::uint32_t sinceVersion = 0)
{
    return {name, EPT_FLOAT, member, nullptr, nullptr, nullptr, nullptr, sinceVersion};
}

// The editor's finer steps for the same number.
template <typename Owner>
constexpr EffectField<Owner> fineFloatField(const char* name, float Owner::*member, std::uint32_t sinceVersion = 0)
{
    // Only the type differs from floatField; text, file form and copy are the same.
    return {name, EPT_FLOAT_FINE, member, nullptr, nullptr, nullptr, nullptr, sinceVersion};
}

template <typename Owner>
constexpr EffectField<Owner> intField(const char* name, std::int32_t Owner::*member)
{
    // The last 0 is sinceVersion: an int row built here is present in every version.
    return {name, EPT_INT, nullptr, member, nullptr, nullptr, nullptr, 0};
}

template <typename Owner>
constexpr EffectField<Owner> boolField(const char* name, bool Owner::*member, std::uint32_t sinceVersion = 0)
{
    return {name, EPT_BOOL, nullptr, nullptr, member, nullptr, nullptr, sinceVersion};
}

// type: a position (EPT_VECTOR3) or a direction (EPT_DIRECTION).
template <typename Owner>
constexpr EffectField<Owner> vectorField(const char* name, int type, Vector3 Owner::*member)
{
    return {name, type, nullptr, nullptr, nullptr, member, nullptr, 0};
}

template <typename Owner>
constexpr EffectField<Owner> colourField(const char* name, Color Owner::*member)
{
    return {name, EPT_COLOUR, nullptr, nullptr, nullptr, nullptr, member, 0};
}

// type: the kind of file it names (a mesh, a skeleton, an effect file...).
template <typename Owner>
constexpr EffectField<Owner> textField(const char* name, int type, String Owner::*member)
{
    // The ninth initialiser is asText, the slot that the other builders leave at its default.
    return {name, type, nullptr, nullptr, nullptr, nullptr, nullptr, 0, member};
}

// Calls visit with the field's member of owner (const or not).
template <typename Owner, typename Object, typename Visit>
void visitField(const EffectField<Owner>& field, Object& owner, Visit&& visit)
{
    // The first pointer that is set decides the call. Colour is the branch without a test, so a
    // row must have one pointer set: with none, a null pointer to member would be applied. The
    // visitor must accept every member type, since all the branches are compiled.
    if (field.asFloat != nullptr)
        visit(owner.*field.asFloat);
    else if (field.asInt != nullptr)
        visit(owner.*field.asInt);
    else if (field.asBool != nullptr)
        visit(owner.*field.asBool);
    else if (field.asVector3 != nullptr)
        visit(owner.*field.asVector3);
    else if (field.asText != nullptr)
        visit(owner.*field.asText);
    else
        visit(owner.*field.asColour);
}

namespace EffectFieldText
{
// One overload of format, parse, read and write per member type. A new type needs all four, a
// pointer in EffectField, and a branch in both visitField and copyFields.
inline String format(float value) { return StringUtil::ToStringFloat(value); }
inline String format(std::int32_t value) { return StringUtil::ToStringInt(value); }
inline String format(bool value) { return StringUtil::ToStringBool(value); }
inline String format(const Vector3& value) { return StringUtil::ToStringVec3(value); }
inline String format(const Color& value) { return StringUtil::ToStringVec4(value); }
inline String format(const String& value) { return value; }
inline void parse(const String& text, float& value) { value = StringUtil::ParseFloat(text); }
inline void parse(const String& text, std::int32_t& value) { value = StringUtil::ParseInt(text); }
inline void parse(const String& text, bool& value) { value = StringUtil::ParseBool(text); }
inline void parse(const String& text, Vector3& value) { value = StringUtil::ParseVec3(text); }
inline void parse(const String& text, Color& value) { value = StringUtil::ParseColor(text); }
// substr returns the whole text when it is shorter than the limit, so only longer names are cut.
inline void parse(const String& text, String& value) { value = text.substr(0, EffectDataReader::kMaxTextBytes); }
inline void read(EffectDataReader& reader, float& value) { value = reader.readFloat(); }
inline void read(EffectDataReader& reader, std::int32_t& value) { value = reader.readInt32(); }
inline void read(EffectDataReader& reader, bool& value) { value = reader.readBool(); }
inline void read(EffectDataReader& reader, Vector3& value) { value = reader.readVector3(); }
inline void read(EffectDataReader& reader, Color& value) { value = reader.readColour(); }
inline void read(EffectDataReader& reader, String& value) { value = reader.readText(); }
inline void write(EffectDataWriter& writer, float value) { writer.writeFloat(value); }
inline void write(EffectDataWriter& writer, std::int32_t value) { writer.writeInt32(value); }
inline void write(EffectDataWriter& writer, bool value) { writer.writeBool(value); }
inline void write(EffectDataWriter& writer, const Vector3& value) { writer.writeVector3(value); }
inline void write(EffectDataWriter& writer, const Color& value) { writer.writeColour(value); }
inline void write(EffectDataWriter& writer, const String& value) { writer.writeText(value); }
}

// Adds to the end of names and clears nothing, so names already in the list stay in front. N comes
// from the array itself, so the table must be passed as an array and not as a pointer.
template <typename Owner, std::size_t N>
void appendFieldNames(const EffectField<Owner> (&table)[N], StringVector& names)
{
    for (const EffectField<Owner>& field : table)
        names.emplace_back(field.name);
}

// The names in a property order of the kind's own, given as the table's rows.
template <typename Owner, std::size_t N>
void appendFieldNames(const EffectField<Owner> (&table)[N], const std::uint8_t (&rows)[N], StringVector& names)
{
    // Each entry is an index and must be below N. For a two-row table, rows {1, 0} lists the
    // second field's name first. This changes the listing only; the file keeps the table's order.
    for (std::uint8_t row : rows)
        names.emplace_back(table[row].name);
}

// On false, type is left untouched, so the caller can go on to look elsewhere.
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

// Numbers, switches, vectors and colours as the effect's property texts write them.
template <typename Owner, std::size_t N>
bool getFieldText(const EffectField<Owner> (&table)[N], const Owner& owner, const String& name, String& value)
{
    // Names are compared exactly, and the first match ends the search: a second row with the same
    // name would not be reached. An unknown name leaves value as it was.
    for (const EffectField<Owner>& field : table)
    {
        if (name != field.name)
            continue;
        visitField(field, owner, [&value](const auto& member) { value = EffectFieldText::format(member); });
        return true;
    }
    return false;
}

// True says that the name belongs to this table, not that the text could be parsed.
template <typename Owner, std::size_t N>
bool setFieldText(const EffectField<Owner> (&table)[N], Owner& owner, const String& name, const String& value)
{
    for (const EffectField<Owner>& field : table)
    {
        if (name != field.name)
            continue;
        visitField(field, owner, [&value](auto& member) { EffectFieldText::parse(value, member); });
        return true;
    }
    return false;
}

// Raw little-endian, each field only from its version on; throws EffectDataEnd when cut short.
template <typename Owner, std::size_t N>
void readFields(const EffectField<Owner> (&table)[N], Owner& owner, DataStream& stream, std::uint32_t version)
{
    // Reading starts wherever the stream stands and has no field markers to go by, so the version
    // given must be the one the block was written with.
    EffectDataReader reader(stream);
    for (const EffectField<Owner>& field : table)
    {
        // Members are assigned as they are read: if the data ends at the third field, the first
        // two already hold their new values.
        if (version >= field.sinceVersion)
            visitField(field, owner, [&reader](auto& member) { EffectFieldText::read(reader, member); });
    }
}

template <typename Owner, std::size_t N>
void writeFields(const EffectField<Owner> (&table)[N], const Owner& owner, DataStream& stream, std::uint32_t version)
{
    EffectDataWriter writer(stream);
    for (const EffectField<Owner>& field : table)
    {
        // The same test as in readFields, so a block written for a version is laid out as reading
        // that version expects.
        if (version >= field.sinceVersion)
            visitField(field, owner, [&writer](const auto& member) { EffectFieldText::write(writer, member); });
    }
}

// Takes every row whatever its version. Members without a row are not copied and need handling by
// the owner.
template <typename Owner, std::size_t N>
void copyFields(const EffectField<Owner> (&table)[N], const Owner& from, Owner& to)
{
    for (const EffectField<Owner>& field : table)
    {
        // The branches are spelled out because visitField hands over a member of one object, while
        // a copy needs the same member of two.
        if (field.asFloat != nullptr)
            to.*field.asFloat = from.*field.asFloat;
        else if (field.asInt != nullptr)
            to.*field.asInt = from.*field.asInt;
        else if (field.asBool != nullptr)
            to.*field.asBool = from.*field.asBool;
        else if (field.asVector3 != nullptr)
            to.*field.asVector3 = from.*field.asVector3;
        else if (field.asText != nullptr)
            to.*field.asText = from.*field.asText;
        else
            to.*field.asColour = from.*field.asColour;
    }
}
}
