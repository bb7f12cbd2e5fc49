/*
 * Checks the text interface of the effect elements, where properties are listed, typed, written
 * and read back by name, along with the factory that creates, copies and destroys those elements.
 * One table of elements goes through the same round trip, with a sample text picked by the type
 * that the element itself reports. Further tests cover the fallback for blend mode texts, the type
 * codes the factory accepts or refuses, and which settings a material copy takes over. The tests
 * keep no state between them; elements made by the factory are handed back to it or held by a
 * unique_ptr.
 */
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/exception/Exception.h"
#include "tests/engine/effect/EffectTestKinds.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace ZEPH;

namespace
{
// A value other than the default, in the text form of each type.
String sampleText(int type)
{
    // The result is compared as a string after reading it back, so each text must be in the exact
    // form the getter writes, such as "2.5" and not "2.50".
    switch (type)
    {
    case EPT_BOOL: return "true";
    case EPT_INT:
    case EPT_RENDER_GROUP: return "42";
    case EPT_FLOAT: return "2.5";
    case EPT_VECTOR3: return "1 -2 3.5";
    case EPT_VECTOR4:
    case EPT_COLOUR: return "0.1 0.2 0.3 0.4";
    case EPT_BLEND_MODE: return "high_lightting";
    case EPT_INTERPOLATION_MODE: return "Slerp";
    case EPT_TEXTURE: return "sparks.png";
    // An unexpected type gets a text that stands for no value in particular.
    default: return "?";
    }
}

// One row of the round-trip table; it owns its element.
struct ElementCase
{
    const char* name;
    std::unique_ptr<IElement> element;
    // Listed names with their expected type numbers. The size must equal the length of the
    // element's list.
    std::map<std::string, int> types;
    // Known to the operations but not listed.
    std::vector<std::string> unlisted;
};
}

TEST(EffectProperties, EveryListedNameRoundTripsThroughTextWithItsType)
{
    ElementCase cases[] = {
        {"layer", std::make_unique<RecordingLayer>(),
         {{"layer_rendergroup", 24}, {"layer_repeatcount", 5}, {"layer_repeattime", 5}, {"layer_restate", 0}}, {}},
        {"key frame", std::make_unique<EffectKeyFrame>(),
         {{"keyframe_position", 13}, {"keyframe_yaw", 9}, {"keyframe_pitch", 9}, {"keyframe_roll", 9},
          {"keyframe_selfrotate", 9}, {"keyframe_scale", 9}, {"keyframe_color", 19}, {"keyframe_affecttime", 5},
          {"keyframe_slerpmode", 32}},
         {}},
        {"material", std::make_unique<EffectMaterial>(),
         {{"e_material_alphamode", 31}, {"e_material_texture", 35}, {"e_material_uvvalue", 15},
          {"e_material_flipu", 0}, {"e_material_flipv", 0}, {"e_material_uvswap", 0}, {"e_material_use_bloom", 0},
          {"e_material_is_sky", 0}, {"e_material_uspeed", 9}, {"e_material_vspeed", 9}, {"distortion_enable", 0},
          {"distortion_texture", 35}, {"distortion_alpha_threshold", 9}, {"distortion_tc_offsetu", 9},
          {"distortion_tc_offsetv", 9}, {"distortion_tc_sacleu", 9}, {"distortion_saclev", 9},
          {"distortion_time_factor", 9}, {"distortion_only", 0}},
         {"distortion_uvvalue"}},
        {"particle controller set", std::make_unique<EffectParticleControllerSet>(), {}, {}},
    };
    // The controller set lists no properties, so for it just the checks with the unknown name
    // apply.
    for (ElementCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StringVector names;
        c.element->getPropertyList(names);
        ASSERT_EQ(names.size(), c.types.size());
        std::vector<std::string> everyName(names.begin(), names.end());
        everyName.insert(everyName.end(), c.unlisted.begin(), c.unlisted.end());
        for (const std::string& name : everyName)
        {
            SCOPED_TRACE(name);
            int type = -1;
            ASSERT_TRUE(c.element->getPropertyType(name.c_str(), type));
            // Unlisted names have no expected type here, but they still have to report one and
            // pass the round trip.
            if (c.types.count(name) != 0)
            {
                EXPECT_EQ(type, c.types.at(name));
            }
            const String text = sampleText(type);
            EXPECT_TRUE(c.element->setPropertyValue(name.c_str(), text));
            String readBack;
            EXPECT_TRUE(c.element->getPropertyValue(name.c_str(), readBack));
            EXPECT_EQ(readBack, text);
        }
        int type = 0;
        // Filled beforehand so that the check below can tell that a failed read leaves the
        // caller's string alone.
        String value = "kept";
        EXPECT_FALSE(c.element->getPropertyType("no_such_property", type));
        EXPECT_FALSE(c.element->getPropertyValue("no_such_property", value));
        EXPECT_FALSE(c.element->setPropertyValue("no_such_property", "1"));
        EXPECT_EQ(value, "kept");
        // Lists again after the refused write, to show that an unknown name isn't added by trying
        // to set it.
        names.clear();
        c.element->getPropertyList(names);
        EXPECT_EQ(std::count(names.begin(), names.end(), "no_such_property"), 0);
    }
}

TEST(EffectProperties, BlendModeTextsAreTheTwoModesOrNothing)
{
    EffectMaterial material;
    // Sets mode 1 first, so that the fall back to 0 on an unknown text is a visible change and not
    // just the initial value.
    material.setPropertyValue("e_material_alphamode", "high_lightting");
    EXPECT_EQ(material.getBlendMode(), 1u);
    material.setPropertyValue("e_material_alphamode", "anything");
    EXPECT_EQ(material.getBlendMode(), 0u);
    String text;
    material.getPropertyValue("e_material_alphamode", text);
    EXPECT_EQ(text, "alpha_lightting");
}

TEST(EffectSystemManager, MakesOnlyTheKindsThatExist)
{
    // Unknown layer codes give a null pointer, while unknown controller codes further down throw;
    // callers have to handle the two differently.
    for (std::uint32_t code : {0u, 19u, 0xFFFFFFFFu})
        EXPECT_EQ(EffectSystemManager::createLayer(code), nullptr) << code;
    for (std::uint32_t code : {1u, 2u, 3u, 12u, 13u, 17u})
    {
        EffectLayer* layer = EffectSystemManager::createLayer(code);
        ASSERT_NE(layer, nullptr) << code;
        EXPECT_EQ(layer->getType(), static_cast<std::int32_t>(code));
        // A new layer faces along +Z before any property or key frame is applied.
        EXPECT_EQ(layer->m_vDirection, Vector3::UNIT_Z);
        EffectSystemManager::destroyElement(layer);
    }
    for (std::uint32_t code = 1; code <= 14; ++code)
    {
        EffectController* controller = EffectSystemManager::createController(code);
        EXPECT_EQ(controller->getControllerType(), static_cast<std::int32_t>(code));
        EffectSystemManager::destroyElement(controller);
    }
    for (std::uint32_t code : {0u, 15u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(code);
        // The exception is caught by hand because its text is compared too. ADD_FAILURE is reached
        // only if nothing was thrown.
        try
        {
            EffectSystemManager::createController(code);
            ADD_FAILURE() << "no exception";
        }
        catch (const Exception& error)
        {
            EXPECT_EQ(error.getMessage(), "Error: no supperted controller type!");
        }
    }
    IElement* keyFrame = EffectSystemManager::createKeyFrame();
    IElement* material = EffectSystemManager::createMaterial();
    IElement* set = EffectSystemManager::createParticleControllerSet();
    // Elements of different classes are destroyed through the common interface pointer.
    for (IElement* element : {keyFrame, material, set})
        EffectSystemManager::destroyElement(element);
}

TEST(EffectSystemManager, AMaterialCopyTakesTheDistortionSettingsOnlyWhenEnabled)
{
    for (bool enabled : {false, true})
    {
        SCOPED_TRACE(enabled);
        EffectMaterial source;
        source.setPropertyValue("e_material_texture", "glow.png");
        source.setPropertyValue("e_material_vspeed", "3");
        // The distortion values below are set in both passes, so any difference in the copy comes
        // from this flag alone.
        source.setPropertyValue("distortion_enable", enabled ? "true" : "false");
        source.setPropertyValue("distortion_texture", "wave.jpg");
        source.setPropertyValue("distortion_time_factor", "4");
        // Alpha is changed on the source to show that it isn't copied: the copy reports 1 and not
        // 0.5.
        source.setAlphaColor(0.5f, {0, 1, 0, 1});
        std::unique_ptr<EffectMaterial> copy(EffectSystemManager::cloneMaterial(&source));
        String name;
        String factor;
        copy->getPropertyValue("distortion_texture", name);
        copy->getPropertyValue("distortion_time_factor", factor);
        EXPECT_EQ(copy->getTextureName(), "glow.png");
        EXPECT_EQ(copy->getVSpeed(), 3.0f);
        // When distortion is off, the copy keeps the defaults of a new material: "noise.jpg" and a
        // factor of 0.
        EXPECT_EQ(name, enabled ? "wave.jpg" : "noise.jpg");
        EXPECT_EQ(factor, enabled ? "4" : "0");
        EXPECT_EQ(copy->getAlpha(), 1.0f);

        // A material built from the source's attributes (as a layer's copy builds its own)
        // holds the same values as the clone.
        const EffectMaterial built(EffectMaterial::AttributesOf{source});
        StringVector names;
        built.getPropertyList(names);
        // An empty list would let the comparison loop pass without comparing anything.
        ASSERT_FALSE(names.empty());
        for (const String& property : names)
        {
            String builtValue;
            String cloneValue;
            // The return values are compared as well, so both materials must agree on whether the
            // name can be read at all.
            EXPECT_EQ(built.getPropertyValue(property, builtValue), copy->getPropertyValue(property, cloneValue));
            EXPECT_EQ(builtValue, cloneValue) << property;
        }
        EXPECT_EQ(built.getAlpha(), 1.0f);
    }
}
