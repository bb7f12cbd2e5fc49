/*
 * Feeds small XML texts to the readers of ActorTemplateData and checks the fields, maps and lists
 * they fill. Most tests take one path: parseTemplateText parses a text, reads its first element
 * into a fresh template, and the test inspects the result. One test calls the part readers
 * directly with an Extension, one compares the plain number readers with StringUtil, and one looks
 * only at whether ParseDocument accepts a text. Record ids come from a counter shared by the whole
 * program, so the test for them compares with a value taken just before parsing.
 */
#include "tests/engine/actor/ActorTemplateTestSupport.h"

#include "engine/actor/ActorTemplateValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace ZEPH
{
namespace
{
using Check = std::function<void(const ActorTemplateData&)>;

// Gives the single body part of a template without assuming its key. With no part or several it
// returns a shared default part, so a wrong count shows up as failed expectations on the contents
// instead of a dereferenced end iterator.
const ActorTemplateData::BodyPart& onlyPart(const ActorTemplateData& data)
{
    static const ActorTemplateData::BodyPart none;
    return data.OwnBodyParts.size() == 1 ? *data.OwnBodyParts.begin()->second : none;
}

// Wraps child elements in a body part that the reader accepts. Both names are needed, because a
// BodyPart lacking either one is dropped together with its children.
std::string partWith(const std::string& children)
{
    return R"(<A><BodyParts><BodyPart SlaveName="s" MasterName="m">)" + children + "</BodyPart></BodyParts></A>";
}
}

TEST(ActorTemplateDataReaders, ValueSyntaxAndRecordAcceptance)
{
    // One row of the table: the label names the failing row in the output, the text is parsed, and
    // the check then sees the filled template.
    struct Case
    {
        const char* label;
        std::string text;
        Check check;
    };
    const Case cases[] = {
        {"a float reads its longest numeric prefix", R"(<A AttackScale="1.5abc"/>)",
         [](const ActorTemplateData& d) { EXPECT_FLOAT_EQ(d.AttackScale, 1.5f); }},
        {"an int stops at the point", R"(<A ThreadPriority="1.7"/>)",
         [](const ActorTemplateData& d) { EXPECT_EQ(d.ThreadPriority, 1); }},
        {"an unconvertible value falls back to 0, not the default", R"(<A WoundAngle="x" SelectedRingSize=""/>)",
         [](const ActorTemplateData& d) {
             // Neither "x" nor the empty text has a numeric prefix. WoundAngle defaults to 25, so
             // the 0 here shows that a present but unreadable attribute still overwrites the
             // default.
             EXPECT_EQ(d.WoundAngle, 0.0f);
             EXPECT_EQ(d.SelectedRingSize, 0.0f);
         }},
        {"YES is true and on is false, not the default true", R"(<A IsShowShadow="on"/>)",
         [](const ActorTemplateData& d) { EXPECT_FALSE(d.IsShowShadow); }},
        {"YES is true", partWith(R"(<Skin UseSky="YES" UseBloom="on" UseAO="1"/>)"),
         [](const ActorTemplateData& d) {
             // Here at(0) is bounds-checked, so if the Skin was not read the test fails instead of
             // reading past the end.
             const auto& skin = *onlyPart(d).Skins.at(0);
             EXPECT_TRUE(skin.UseSky);
             EXPECT_FALSE(skin.UseBloom);
             EXPECT_TRUE(skin.UseAO);
         }},
        {"a three-field colour is opaque black", partWith(R"(<Skin OverlayColor="1 0 0" EdgeColor="0.5,0.25 1 0"/>)"),
         [](const ActorTemplateData& d) {
             const auto& skin = *onlyPart(d).Skins.at(0);
             // "1 0 0" would be red if the fields were taken one by one. Three fields do not make
             // a colour, so the whole value is replaced; the four fields of EdgeColor are accepted
             // with comma and blanks mixed.
             EXPECT_EQ(skin.OverlayColor, Color(0.0f, 0.0f, 0.0f, 1.0f));
             EXPECT_EQ(skin.EdgeColor, Color(0.5f, 0.25f, 1.0f, 0.0f));
             EXPECT_EQ(skin.ChangeColor, Color(1.0f, 1.0f, 1.0f, 1.0f)) << "the chosen default";
         }},
        {"Originalscale of one field is zero", R"(<A Originalscale="2"/>)",
         [](const ActorTemplateData& d) { EXPECT_EQ(d.Originalscale, Vector3(0.0f, 0.0f, 0.0f)); }},
        {"Originalscale with comma and blank mixed", R"(<A Originalscale="2,2 2"/>)",
         [](const ActorTemplateData& d) { EXPECT_EQ(d.Originalscale, Vector3(2.0f, 2.0f, 2.0f)); }},
        {"templateType All is gun", R"(<A templateType="All"/>)",
         [](const ActorTemplateData& d) { EXPECT_EQ(d.TemplateType, "gun"); }},
        {"templateType all stays", R"(<A templateType="all"/>)",
         [](const ActorTemplateData& d) { EXPECT_EQ(d.TemplateType, "all"); }},
        {"a repeated attribute: the last wins", R"(<A AttackScale="3" AttackScale="4" name="a" name="b"/>)",
         [](const ActorTemplateData& d) {
             // Both a number and a string are repeated, since each later attribute overwrites the
             // value stored by the earlier one.
             EXPECT_EQ(d.AttackScale, 4.0f);
             EXPECT_EQ(d.Name, "b");
         }},
        {"the root values and the sound set",
         R"(<Any name="n" template="p.actor" Skeleton="k.skeleton" WoundBone="b" SoundName3="s3" SoundFileNum="2"
              Volume="0.5" MaxDistance="9" Alpha="0.25" UpperRootBone="u" UpperRootParentBone="v" TextHeight="2"/>)",
         [](const ActorTemplateData& d) {
             // The root element is called Any here and A elsewhere, so the reader does not depend
             // on the tag name of the root.
             EXPECT_EQ(d.Name, "n");
             EXPECT_EQ(d.ParentTemplate, "p.actor");
             EXPECT_EQ(d.Skeleton, "k.skeleton");
             EXPECT_TRUE(d.HasSkeleton);
             EXPECT_EQ(d.WoundBone, "b");
             EXPECT_EQ(d.SoundSet.SoundName3, "s3");
             EXPECT_EQ(d.SoundSet.SoundFileNum, 2);
             EXPECT_EQ(d.SoundSet.Volume, 0.5f);
             // MinDistance is not in the text; its default has to survive while its neighbours in
             // the sound set are overwritten.
             EXPECT_EQ(d.SoundSet.MinDistance, 1.0f);
             EXPECT_EQ(d.SoundSet.MaxDistance, 9.0f);
             EXPECT_EQ(d.Alpha, 0.25f);
             EXPECT_EQ(d.UpperRootBone, "u");
             EXPECT_EQ(d.UpperRootParentBone, "v");
             EXPECT_EQ(d.TextHeight, 2.0f);
         }},
        {"the defaults", R"(<A/>)",
         [](const ActorTemplateData& d) {
             EXPECT_EQ(d.TemplateType, "gun");
             EXPECT_EQ(d.Originalscale, Vector3(1.0f, 1.0f, 1.0f));
             EXPECT_FALSE(d.HasSkeleton);
             EXPECT_TRUE(d.IsShowShadow);
             EXPECT_EQ(d.WoundAngle, 25.0f);
             EXPECT_EQ(d.SoundSet.Volume, 0.8f);
             EXPECT_EQ(d.UpperRootBone, "b_spine");
             EXPECT_EQ(d.UpperRootParentBone, "b_pelvis");
             EXPECT_EQ(d.ThreadPriority, 1);
         }},
        {"LodName 2 and -1 are dropped with their children",
         R"(<A><BodyParts><BodyPart SlaveName="s" MasterName="m" LodName="2"><Skin MeshName="x"/></BodyPart>
              <BodyPart SlaveName="s" MasterName="m" LodName="-1"/><BodyPart MasterName="m"/>
              <BodyPart SlaveName="s"/><Other SlaveName="s" MasterName="m"/></BodyParts></A>)",
         [](const ActorTemplateData& d) { EXPECT_TRUE(d.OwnBodyParts.empty()); }},
        {"a duplicate key: the first body part wins",
         R"(<A><BodyParts>
              <BodyPart SlaveName="sword" MasterName="gun" DefaultUse="true"><Skin MeshName="first"/></BodyPart>
              <BodyPart SlaveName="sword" MasterName="gun" LodName="0"><Skin MeshName="second"/>
                <Skin MeshName="third"/></BodyPart>
              <BodyPart SlaveName="sword" MasterName="gun" LodName="1"/></BodyParts></A>)",
         [](const ActorTemplateData& d) {
             // The key is master, slave and LOD joined by points. A missing LodName counts as 0,
             // so the first two parts both make "gun.sword.0" and collide, while LodName 1 gives a
             // key of its own.
             EXPECT_EQ(keysOf(d.OwnBodyParts), (std::vector<std::string>{"gun.sword.0", "gun.sword.1"}));
             const auto& part = *d.OwnBodyParts.at("gun.sword.0");
             // The size is asserted before indexing, because going on with an empty list would
             // read outside it.
             ASSERT_EQ(part.Skins.size(), 1u);
             EXPECT_EQ(part.Skins[0]->MeshName, "first");
             EXPECT_TRUE(part.DefaultUse);
             EXPECT_FALSE(part.LodResolved) << "resolved by the load, not the reader";
         }},
        {"a body part's effect plays from the start without end",
         partWith(R"(<Effect><FileName value="fx.effect"/><BeginTime value="3"/><Times value="2"/>
                     <scale value="2"/><Position_Y value="1.5"/><FollowActor value="no"/></Effect>
                     <Effect/><Effect>text</Effect>)"),
         [](const ActorTemplateData& d) {
             const auto& part = onlyPart(d);
             ASSERT_EQ(part.Effects.size(), 1u) << "an Effect without child elements adds nothing";
             const auto& effect = *part.Effects[0];
             EXPECT_EQ(effect.FileName, "fx.effect");
             // The text says BeginTime 3 and Times 2, yet the record holds 0 and -1: a body part's
             // effect does not keep its written times, whereas the effect of a skill does.
             EXPECT_EQ(effect.BeginTime, 0.0f);
             EXPECT_EQ(effect.Times, -1);
             EXPECT_EQ(effect.Scale, 2.0f);
             EXPECT_EQ(effect.Position, Vector3(0.0f, 1.5f, 0.0f));
             EXPECT_FALSE(effect.FollowActor);
             EXPECT_EQ(effect.CycleTime, -1.0f);
             EXPECT_TRUE(effect.isSlowdownValuable);
         }},
        {"a value element without value is ignored",
         partWith(R"(<StaticMesh LocalAlpha="0.5" UseSky="true"><FileName other="x.mesh"/><MtlName value="m"/>
                     <LocalAlpha value="0.1"/></StaticMesh><StaticMesh/>)"),
         [](const ActorTemplateData& d) {
             const auto& part = onlyPart(d);
             // Two StaticMesh elements are written but one record results, as the empty element
             // adds nothing.
             ASSERT_EQ(part.StaticMeshes.size(), 1u);
             const auto& mesh = *part.StaticMeshes[0];
             EXPECT_EQ(mesh.FileName, "");
             EXPECT_EQ(mesh.MtlName, "m");
             EXPECT_EQ(mesh.LocalAlpha, 0.5f) << "from the element's own attribute only";
             EXPECT_TRUE(mesh.UseSky);
             EXPECT_EQ(mesh.SpecularCoef, 0.15f);
         }},
        {"AO special UVs: the count as written, one pair per child with a value",
         partWith(R"(<StaticMesh>
                     <AO_SpecialUVNum value="5"><UV value="0.5 0.25"/><UV/><Other value="1,1"/></AO_SpecialUVNum>
                     <UseAO value="true"/><AO_UVFileName value="ao.uv"/></StaticMesh>)"),
         [](const ActorTemplateData& d) {
             const auto& mesh = *onlyPart(d).StaticMeshes.at(0);
             // The count is stored as written and is not matched to the list: it says 5 while two
             // pairs are read. Code that walks the pairs has to use the size of the list, not this
             // number.
             EXPECT_EQ(mesh.AO_SpecialUVNum, 5);
             // The UV without a value is skipped, and the child named Other still gives a pair, so
             // the value attribute decides and not the element name.
             ASSERT_EQ(mesh.AO_SpecialUVs.size(), 2u);
             EXPECT_EQ(mesh.AO_SpecialUVs[0], Vector2(0.5f, 0.25f));
             EXPECT_EQ(mesh.AO_SpecialUVs[1], Vector2(1.0f, 1.0f));
             EXPECT_TRUE(mesh.UseAO);
             EXPECT_EQ(mesh.AO_UVFileName, "ao.uv");
         }},
        {"SubActors: the first attribute of every child, whatever the names",
         R"(<A><SubActors><Sub file="x.actor" other="no"/><Anything b="y.actor"/><None/>
              <Sub file="x.actor"/></SubActors>
              <SubActors><More f=""/></SubActors></A>)",
         [](const ActorTemplateData& d) {
             // Unlike animation names, repeated files stay in the list. A child without attributes
             // adds nothing, an empty value adds an empty entry, and the second SubActors block is
             // appended to the first.
             EXPECT_EQ(d.SubActorFiles, (StringVector{"x.actor", "y.actor", "x.actor", ""}));
         }},
        {"Anims: each name once, in first order, an empty name too",
         R"(<A><Anims><Anim Name="walk"/><Anim Name="idle" Name="walk"/><Anim Other="x"/><Anim Name=""/>
              <NotAnim Name="n"/></Anims>
              <Anims><Anim Name="idle"/><Anim Name="run"/></Anims></A>)",
         [](const ActorTemplateData& d) {
             // The second Anim yields "idle" although a later Name in it says "walk". If the last
             // one won here as it does on the root, "idle" would first come from the second Anims
             // block and stand after the empty name.
             EXPECT_EQ(d.OwnAnims, (ActorTemplateData::AnimList{"walk", "idle", "", "run"}));
         }},
        {"entity references are translated", R"(<A name="a&amp;b&lt;&#65;&#x42;"/>)",
         [](const ActorTemplateData& d) { EXPECT_EQ(d.Name, "a&b<AB"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new template for each row keeps values of one text from passing as the result or
        // default of the next.
        ActorTemplateData data;
        // A failed assertion leaves the whole test function, so a text that does not parse also
        // ends the rows after it.
        ASSERT_TRUE(parseTemplateText(data, c.text));
        c.check(data);
    }
}

TEST(ActorTemplateDataReaders, ManyAnimationNamesKeepTheirFirstOrderWhileTheListGrows)
{
    // Names long and short (heap and in-string storage), each written three times apart.
    std::string text = "<A><Anims>";
    // Filled in the first pass only, so it holds 700 names in the order of first appearance while
    // the text holds 2100 elements.
    ActorTemplateData::AnimList expected;
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < 700; ++i)
        {
            // The number makes each name unique within a pass. Even numbers give short names such
            // as "a0", odd ones long names such as "a_rather_long_animation_name_1", so both kinds
            // alternate while the list grows.
            const std::string name = (i % 2 == 0 ? "a" : "a_rather_long_animation_name_") + std::to_string(i);
            text += "<Anim Name=\"" + name + "\"/>";
            if (pass == 0)
                expected.emplace_back(name.c_str());
        }
    text += "</Anims></A>";
    ActorTemplateData data;
    ASSERT_TRUE(parseTemplateText(data, text));
    EXPECT_EQ(data.OwnAnims, expected);
}

TEST(ActorTemplateDataReaders, RecordsNumberFromOneSharedCounter)
{
    ActorTemplateData data;
    // This call uses up a number itself, which is why the first record gets before + 1. If it
    // returns 10, the part gets 11, the skin 12, the mesh 13, the effect 14, and the closing call
    // returns 15.
    const std::int32_t before = ActorTemplateData::NextRecordId();
    ASSERT_TRUE(parseTemplateText(data, partWith(R"(<Skin/><StaticMesh><FileName value="a"/></StaticMesh>
                                                    <Effect><FileName value="b"/></Effect>)")));
    const auto& part = onlyPart(data);
    // The part takes its number before its children do, and the children follow in document order.
    // The sums hold only while nothing else draws from the counter during the parse.
    EXPECT_EQ(part.Id, before + 1);
    EXPECT_EQ(part.Skins.at(0)->Id, before + 2);
    EXPECT_EQ(part.StaticMeshes.at(0)->Id, before + 3);
    EXPECT_EQ(part.Effects.at(0)->Id, before + 4);
    EXPECT_EQ(ActorTemplateData::NextRecordId(), before + 5);
}

TEST(ActorTemplateDataReaders, AnExtensionTakesTheRecordsInPlaceOfTheOwnMaps)
{
    const std::string text = R"(<X><BodyPart SlaveName="s" MasterName="m"/><Skill Name="k"/><Anim Name="a"/></X>)";
    // rapidxml parses in place: it needs a writable, zero-terminated text, and the nodes point
    // into it. The buffer therefore has to outlive the document, and being declared first it is
    // destroyed last.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<rapidxml::parse_default>(buffer.data());
    ActorTemplateData data;
    ActorTemplateData::Extension extension;
    // All three readers get the same node, and each picks only the children with its own element
    // name, so one X element can hold every kind side by side.
    EXPECT_TRUE(data.ParseBodyParts(document.first_node(), &extension));
    EXPECT_TRUE(data.ParseSkills(document.first_node(), &extension));
    EXPECT_TRUE(data.ParseAnims(document.first_node(), &extension));
    EXPECT_EQ(keysOf(extension.BodyParts), std::vector<std::string>{"m.s.0"});
    EXPECT_EQ(extension.Skills.count("k"), 1u);
    EXPECT_EQ(extension.Anims, ActorTemplateData::AnimList{"a"});
    // With an extension given, nothing may reach the template's own maps as well, or the records
    // would exist in two places.
    EXPECT_TRUE(data.OwnBodyParts.empty());
    EXPECT_TRUE(data.OwnSkills.empty());
    EXPECT_TRUE(data.OwnAnims.empty());
}

TEST(ActorTemplateDataSkills, TimesBecomeMillisecondsAsThirtyTwoBitProducts)
{
    ActorTemplateData data;
    ASSERT_TRUE(parseTemplateText(data, R"(<A><Skills><Skill Name="s">
        <Animation Name="a" BeginTime="0.0125" FadeTime="0.25" Length="2.3" Times="0" Channel="upper"/>
        <Animation Name="b" BeginTime="0.7" TimeScale="1.5"/>
        <Animation Name="c" BeginTime="1e30" Length="-1e30" FadeTime="nan"/>
        <Animation Name="d" AnimBlendBones="3-5--7"/>
        <Animation Name="a" BeginTime="9"/>
        <Animation/>
        <Animation Name="" BeginTime="1"/>
        </Skill></Skills></A>)"));
    // Seven elements leave five entries. The second "a" is dropped as a duplicate, and the
    // Animation without a name is stored under the empty key, where it comes before the one that
    // writes Name="".
    const auto& animations = data.OwnSkills.at("s")->Animations;
    ASSERT_EQ(animations.size(), 5u);
    const auto& a = animations.at("a");
    // 0.0125 s makes 12.5 ms, and the fraction is cut off. The later "a" with BeginTime 9 has no
    // effect.
    EXPECT_EQ(a.BeginTime, 12);
    EXPECT_EQ(a.FadeTime, 250);
    // The float nearest to 2.3 is about 2.29999995. Multiplied by 1000 in float it rounds to
    // exactly 2300; in double it stays just below and is cut to 2299. Widening the product would
    // shift such times by a millisecond.
    EXPECT_EQ(a.Length, 2300) << "a 64-bit product gives 2299";
    EXPECT_EQ(a.Times, 0);
    EXPECT_EQ(a.Channel, "upper");
    const auto& b = animations.at("b");
    EXPECT_EQ(b.BeginTime, 700) << "a 64-bit product gives 699";
    // These attributes are absent from "b", so 200, 0 and 1 are the defaults of an animation.
    EXPECT_EQ(b.FadeTime, 200);
    EXPECT_EQ(b.Length, 0);
    EXPECT_EQ(b.Times, 1);
    EXPECT_EQ(b.TimeScale, 1.5f);
    const auto& c = animations.at("c");
    // 1e30 times 1000 is still a finite float but far outside 32 bits, where a plain cast is
    // undefined in C++. The reader clamps to the nearer limit instead, as the negative length
    // below shows too.
    EXPECT_EQ(c.BeginTime, std::numeric_limits<std::int32_t>::max()) << "saturated, not undefined";
    EXPECT_EQ(c.Length, std::numeric_limits<std::int32_t>::min());
    // The default fade is 200, so 0 means the attribute was read and failed to convert, not that
    // it was passed over.
    EXPECT_EQ(c.FadeTime, 0) << "nan does not convert";
    // The double dash encloses an empty field, which is skipped and does not become a 0.
    EXPECT_EQ(animations.at("d").AnimBlendBones, (std::vector<std::int32_t>{3, 5, 7}));
    EXPECT_EQ(animations.at("").BeginTime, 0) << "the first of the empty name wins";
}

// The bone list reads as StringUtil::Split with its 300 splits reads it: empty fields skipped,
// leading dashes counting as a split, the rest past the last split one field.
TEST(ActorTemplateDataSkills, BlendBonesSplitAsStringUtilSplits)
{
    // 305 numbers with a dash after each exceed the 300 splits, so the tail stays unsplit. The
    // variant with a leading dash shifts where that limit falls.
    std::string many;
    for (int i = 0; i < 305; ++i)
        many += std::to_string(i) + "-";
    // In "3-x-5" the middle field is not empty, only unreadable, so it counts as bone 0 and is not
    // skipped.
    const std::string lists[] = {"", "-", "---", "3", "-3-4", "3--4-", "3-x-5", " 3 - 4", "-" + many, many};
    for (const std::string& list : lists)
    {
        SCOPED_TRACE(list.substr(0, 20));
        ActorTemplateData data;
        ASSERT_TRUE(parseTemplateText(
            data, "<A><Skills><Skill Name=\"s\"><Animation Name=\"a\" AnimBlendBones=\"" + list + "\"/></Skill></Skills></A>"));
        // The expected list is computed with StringUtil and not written out, so the reader is held
        // to the behaviour of Split and ParseInt themselves.
        std::vector<std::int32_t> expected;
        for (const String& field : StringUtil::Split(String(list.c_str()), "-", 300))
            expected.push_back(StringUtil::ParseInt(field, 0));
        EXPECT_EQ(data.OwnSkills.at("s")->Animations.at("a").AnimBlendBones, expected);
    }
}

TEST(ActorTemplateDataSkills, SkillsAndTheirEvents)
{
    ActorTemplateData data;
    ASSERT_TRUE(parseTemplateText(data, R"(<A><Skills>
        <Skill Name="attack" TextMode="257" EnableWound="yes" UserDefineTime="1.5">
          <Effect><FileName value="hit.effect"/><BeginTime value="0.5"/><Times value="3"/></Effect><Effect/>
          <AttackEvent BeginTime="0.1" FileName="atk" IsCallBack="false"/>
          <CameraShake ShakeType="65537" ShakeScale="2"/><CameraShake ShakeType="40000"/>
          <ActorScale beginTime="0.3"/><Sound loop="true" Name="4" Name2="x"/>
          <ColorChange R="1" A="0.5"/><SlowDown timeScale="0.5"/><HitFly high="2"/>
          <SkillBreak isHide="1"/><CameraPush scale="3"/><CameraAnim animName="cam"/><ChangeDark darkness="0.9"/>
          <ActorScaleChange beginScale="2"/><ActorScaleChange endScale="3"/><Unknown/>
        </Skill>
        <Skill Name="attack"><HitFly/></Skill>
        <Skill Name="empty"/>
        <Skill TextMode="3"/>
        <Skill Name="" EnableWound="true"/>
        <NotSkill Name="n"/>
        </Skills></A>)"));
    // Only "attack" and "empty" remain. The repeated "attack" loses to the first, and a skill with
    // no name or an empty one is dropped, unlike an Animation, which is kept under the empty key.
    ASSERT_EQ(data.OwnSkills.size(), 2u);
    const auto& attack = *data.OwnSkills.at("attack");
    // 257 wraps to 1, which is 257 - 256: only the low eight bits survive.
    EXPECT_EQ(attack.TextMode, 1);
    EXPECT_TRUE(attack.EnableWound);
    EXPECT_EQ(attack.UserDefineTime, 1.5f);
    ASSERT_EQ(attack.Effects.size(), 1u);
    EXPECT_EQ(attack.Effects[0]->BeginTime, 0.5f) << "a skill's effect keeps its times";
    EXPECT_EQ(attack.Effects[0]->Times, 3);
    ASSERT_EQ(attack.AttackEvents.size(), 1u);
    EXPECT_EQ(attack.AttackEvents[0].FileName, "atk");
    EXPECT_FALSE(attack.AttackEvents[0].IsCallBack);
    EXPECT_TRUE(attack.AttackEvents[0].Enabled);
    ASSERT_EQ(attack.CameraShakes.size(), 2u);
    // ShakeType keeps sixteen bits: 65537 - 65536 is 1, and 40000 passes the signed limit of 32767
    // and turns into -25536.
    EXPECT_EQ(attack.CameraShakes[0].ShakeType, 1);
    EXPECT_EQ(attack.CameraShakes[1].ShakeType, static_cast<std::int16_t>(40000 - 65536));
    EXPECT_EQ(attack.CameraShakes[1].ShakeScale, 0.0f);
    EXPECT_EQ(attack.CameraShakes[1].DurationTime, 0.0f);
    EXPECT_FALSE(attack.CameraShakes[1].IsAddToAllActors);
    EXPECT_TRUE(attack.CameraShakes[1].Enabled);
    ASSERT_EQ(attack.ActorScales.size(), 1u);
    EXPECT_EQ(attack.ActorScales[0].durationTime, 0.2f);
    ASSERT_EQ(attack.Sounds.size(), 1u);
    EXPECT_TRUE(attack.Sounds[0].loop);
    // Sound names are numbers here, so "4" reads as 4 and the unreadable "x" gives 0.
    EXPECT_EQ(attack.Sounds[0].Name, 4);
    EXPECT_EQ(attack.Sounds[0].Name2, 0);
    EXPECT_EQ(attack.Sounds[0].Volume, 0.5f);
    ASSERT_EQ(attack.ColorChanges.size(), 1u);
    EXPECT_EQ(attack.ColorChanges[0].R, 1.0f);
    EXPECT_EQ(attack.ColorChanges[0].A, 0.5f);
    EXPECT_TRUE(attack.ColorChanges[0].Cascade);
    ASSERT_EQ(attack.SlowDowns.size(), 1u);
    EXPECT_EQ(attack.SlowDowns[0].timeScale, 0.5f);
    EXPECT_EQ(attack.SlowDowns[0].durationTime, 0.0f);
    EXPECT_EQ(attack.SlowDowns[0].ShowRate, 0.4f);
    ASSERT_EQ(attack.HitFlys.size(), 1u) << "the second attack's events are never read";
    EXPECT_EQ(attack.HitFlys[0].high, 2.0f);
    ASSERT_EQ(attack.SkillBreaks.size(), 1u);
    EXPECT_TRUE(attack.SkillBreaks[0].isHide);
    ASSERT_EQ(attack.CameraPushes.size(), 1u);
    EXPECT_EQ(attack.CameraPushes[0].scale, 3.0f);
    EXPECT_EQ(attack.CameraPushes[0].dirWeight, 1.0f);
    ASSERT_EQ(attack.CameraAnims.size(), 1u);
    EXPECT_EQ(attack.CameraAnims[0].animName, "cam");
    EXPECT_TRUE(attack.CameraAnims[0].isLocked);
    ASSERT_EQ(attack.ChangeDarks.size(), 1u);
    EXPECT_EQ(attack.ChangeDarks[0].darkness, 0.9f);
    EXPECT_EQ(attack.ChangeDarks[0].duration, 1.0f);
    // The scale change is a single pointer and not a list, so it is checked for null before use.
    // The second element writes no beginScale; a merge would have kept the 2 of the first, but a
    // whole new record brings back the default 1.
    ASSERT_NE(attack.ScaleChange, nullptr);
    EXPECT_EQ(attack.ScaleChange->beginScale, 1.0f) << "the second ActorScaleChange replaces the first";
    EXPECT_EQ(attack.ScaleChange->endScale, 3.0f);

    const auto& empty = *data.OwnSkills.at("empty");
    EXPECT_TRUE(empty.Animations.empty());
    EXPECT_TRUE(empty.Effects.empty());
    // A skill without ActorScaleChange leaves the pointer null, so its users have to test it.
    EXPECT_EQ(empty.ScaleChange, nullptr);
    EXPECT_EQ(empty.UserDefineTime, -2.0f);
    EXPECT_EQ(empty.TextMode, 0);
}
}

namespace ZEPH
{
// The readers' shortcut for plain numbers answers what StringUtil answers, for every text.
TEST(ActorTemplateDataReaders, NumbersReadAsStringUtilReadsThem)
{
    // Besides malformed texts, the list holds values on both sides of the 32-bit limits, near the
    // largest float, and with seven to ten digits, where a shortcut for short numbers is most
    // likely to differ.
    const char* const texts[] = {"0", "-0", "12", "-7", "1.5", "-0.25", "1.5abc", "+1", " 2", "1e3", "1e", ".5", "5.",
                                 "0.1", "0.7", "2.3", "123456789", "1234567890", "2147483647", "2147483648",
                                 "-2147483649", "99999999999999999999", "0.00000000000000000001", "nan", "inf",
                                 "0x10", "1,5", "", "-", "abc", "3.4028235e38", "1e39", "0.05", "-0.0", "0.0000001",
                                 "9999999", "99999.99", "10000000", "0.1234567", "0.12345678", "1.2.3", "-.5"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        const String value(text);
        const float ours = ActorTemplateValues::floatOf(text);
        const float theirs = StringUtil::ParseFloat(value, 0.0f);
        // NaN is unequal even to itself, so a plain comparison would reject two matching NaN
        // results; the second half accepts them.
        EXPECT_TRUE(ours == theirs || (ours != ours && theirs != theirs)) << ours << " against " << theirs;
        EXPECT_EQ(ActorTemplateValues::intOf(text), StringUtil::ParseInt(value, 0));
    }
    // Short decimals take a shortcut instead of from_chars: every digit count and point position,
    // the sign bit included.
    for (std::uint32_t digits = 0; digits < 10000000; digits += digits < 1000 ? 1 : 7919)
    {
        // Up to 1000 each number is tried, then steps of 7919 sample the rest below ten million,
        // which gives one to seven digits with varied endings.
        const std::string whole = std::to_string(digits);
        // Here point is the number of digits behind the decimal point: "1234" with 2 becomes
        // "12.34". It stays below the length, so at least one digit stands in front.
        for (std::size_t point = 0; point < whole.size(); ++point)
        {
            for (const char* sign : {"", "-"})
            {
                const std::string text =
                    sign + (point == 0 ? whole : whole.substr(0, whole.size() - point) + "." + whole.substr(whole.size() - point));
                SCOPED_TRACE(text);
                const float ours = ActorTemplateValues::floatOf(text);
                const float theirs = StringUtil::ParseFloat(String(text), 0.0f);
                EXPECT_EQ(ours, theirs);
                // Negative and positive zero compare equal, so "-0" needs this separate look at
                // the sign.
                EXPECT_EQ(std::signbit(ours), std::signbit(theirs));
            }
        }
    }
    const char* const vectors[] = {"1 2 3", "1,2,3", "2,2 2", " 1  2 ,3 ", "1 2", "1 2 3 4", "", "1.5abc 2 x"};
    for (const char* text : vectors)
    {
        SCOPED_TRACE(text);
        float ours[3] = {};
        const bool read = ActorTemplateValues::floatsOf(text, ours, 3);
        const Vector3 theirs = StringUtil::ParseVec3(String(text));
        // When floatsOf reports failure its output is ignored and a zero vector takes its place,
        // which is what ParseVec3 returns for such a text.
        EXPECT_EQ(read ? Vector3(ours[0], ours[1], ours[2]) : Vector3(0.0f, 0.0f, 0.0f), theirs);
    }
}
}

namespace ZEPH
{
// Documents nested too deep for the recursive parser are refused before it sees them; what only
// looks deep (markup inside comments, CDATA and quoted values, closed elements) is not.
TEST(ActorTemplateDataReaders, DocumentsNestedTooDeepAreRefused)
{
    // Builds that many nested elements around the inner text. The quoted '>' in each opening tag
    // would end the tag early for a scan that ignores quotes.
    const auto nested = [](std::size_t depth, const std::string& inner = "") {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += "<a x='>'>";
        text += inner;
        for (std::size_t i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    // Real nesting never goes beyond two levels here. If the tags inside comment, CDATA and
    // instruction were counted, the depth would climb by three in every round.
    std::string flat = "<r>";
    for (int i = 0; i < 1000; ++i)
        flat += "<b v=\"1\"/><c></c><!-- <d> --><![CDATA[<e>]]><?p <f>?>";
    flat += "</r>";
    struct Case
    {
        const char* label;
        std::string text;
        bool parses;
    };
    // Each opening tag is nine characters long, so the substr keeps 100000 of them and no closing
    // tag. In the last row the depth lies exactly at the limit, so the refusal comes from the
    // unclosed comment and not from the depth.
    const Case cases[] = {
        {"at the limit", nested(ActorTemplateData::MaxElementDepth), true},
        {"one deeper", nested(ActorTemplateData::MaxElementDepth + 1), false},
        {"deep and unclosed", nested(100000).substr(0, 100000 * 9), false},
        {"wide, with markup in comments, CDATA and instructions", flat, true},
        {"unclosed at the limit", nested(ActorTemplateData::MaxElementDepth - 1, "<a><!-- open"), false},
    };
    // Closing tags inside what the parser skips do not close anything.
    const char* const hidingClosers[] = {"<a><!--></a>-->", "<a><?p ></a>?>", "<a><!DOCTYPE d [></a>]>",
                                         "<a><![CDATA[></a>]]>", "<a b='/>'>"};
    std::vector<Case> hiding;
    for (const char* chunk : hidingClosers)
    {
        // Each chunk leaves one element open, so its repetitions nest exactly that deep. A scan
        // that believed the hidden closers would see no depth at all and let the deeper text
        // through.
        for (const std::size_t depth : {ActorTemplateData::MaxElementDepth, ActorTemplateData::MaxElementDepth + 1})
        {
            std::string text;
            for (std::size_t i = 0; i < depth; ++i)
                text += chunk;
            for (std::size_t i = 0; i < depth; ++i)
                text += "</a>";
            hiding.push_back({chunk, text, depth == ActorTemplateData::MaxElementDepth});
        }
    }
    for (const std::vector<Case>& table : {std::vector<Case>(std::begin(cases), std::end(cases)), hiding})
    {
        for (const Case& c : table)
        {
            // The suffix tells apart the two rows that share a chunk as their label.
            SCOPED_TRACE(c.label + std::string(c.parses ? " at the limit" : " past it"));
            // Parsing changes the text in place, so each row works on its own copy.
            std::vector<char> buffer(c.text.begin(), c.text.end());
            buffer.push_back('\0');
            rapidxml::xml_document<char> document;
            EXPECT_EQ(ActorTemplateData::ParseDocument(document, buffer.data()), c.parses);
        }
    }
}
}
