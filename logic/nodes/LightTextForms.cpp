/*
 * Converts a light's type and shadow kind between number and text by searching two constant
 * tables. Both directions read the same table, so a new enum value needs one new row and a larger
 * array size.
 */
#include "logic/nodes/LightTextForms.h"

#include "logic/nodes/Light.h"

#include <array>
#include <cstring>

namespace QUADRON
{
namespace
{
struct NamedValue
{
    std::int32_t value;
    const char* name;
};

constexpr std::array<NamedValue, 5> LightTypeNames{{{SpotLight, "SpotLight"},
                                                    {DirectionalLight, "DirectionalLight"},
                                                    {PointLight, "PointLight"},
                                                    {AreaLight, "AreaLight"},
                                                    {GlobalLight, "GlobalLight"}}};

constexpr std::array<NamedValue, 3> ShadowsTypeNames{
    {{ShadowsNull, "null"}, {ShadowsSoft, "soft"}, {ShadowsHard, "hard"}}};

// The result is a string literal from the table or the caller's fallback, so the pointer needs no
// owner.
template <std::size_t N>
const char* nameOf(const std::array<NamedValue, N>& names, std::int32_t value, const char* fallback)
{
    for (const NamedValue& entry : names)
    {
        if (entry.value == value)
            return entry.name;
    }
    return fallback;
}

template <std::size_t N>
std::int32_t valueOf(const std::array<NamedValue, N>& names, const ZEPH::String& text, std::int32_t fallback)
{
    for (const NamedValue& entry : names)
    {
        // The match is exact and case-sensitive: "Soft" does not find "soft" and gives the
        // fallback.
        if (std::strcmp(entry.name, text.c_str()) == 0)
            return entry.value;
    }
    return fallback;
}
}

// The fallback is no row of the table, so it does not read back as the same number: type 0 prints
// as "LightDirectional", which lightTypeFromText turns into 3.
ZEPH::String lightTypeText(std::int32_t type) { return nameOf(LightTypeNames, type, "LightDirectional"); }

std::int32_t lightTypeFromText(const ZEPH::String& text) { return valueOf(LightTypeNames, text, PointLight); }

ZEPH::String shadowsTypeText(std::int32_t type) { return nameOf(ShadowsTypeNames, type, "null"); }

std::int32_t shadowsTypeFromText(const ZEPH::String& text) { return valueOf(ShadowsTypeNames, text, ShadowsNull); }
}
