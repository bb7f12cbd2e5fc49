/*
 * Loads actor files straight into an ActorTemplateData, with no template manager present. The
 * tests cover a good file, failing files, files that refer to other actors, and the decoding of
 * XML text. Each test writes its files into an ActorTemplateFolder, calls LoadActorFile and reads
 * the fields or the captured log. A load that fails has to leave the object in the state that
 * expectCleared describes, ready for another load.
 */
#include "tests/engine/actor/ActorTemplateTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ZEPH
{
namespace
{
// The state shared by Clear and a failed load. Skeleton, HasSkeleton, Alpha and ParentChain are
// not checked, because Clear keeps them. AttackScale goes back to 1, which shows a reset since the
// good file sets 2.
void expectCleared(const ActorTemplateData& data)
{
    EXPECT_FALSE(data.IsLoaded.load());
    EXPECT_TRUE(data.OwnBodyParts.empty());
    EXPECT_TRUE(data.BodyParts.empty());
    EXPECT_TRUE(data.OwnSkills.empty());
    EXPECT_TRUE(data.Skills.empty());
    EXPECT_TRUE(data.Anims.empty());
    EXPECT_TRUE(data.SubActorFiles.empty());
    EXPECT_EQ(data.Name, "");
    EXPECT_EQ(data.AttackScale, 1.0f);
}

// The template is the first element: the declaration and the comment before it are passed over,
// and the second element after it does not change the name.
const char* const kGoodTemplate = R"(<?xml version="1.0"?>
<!-- a comment before the template -->
<Actor name="good" AttackScale="2" Skeleton="good.skeleton">
  <BodyParts><BodyPart SlaveName="s" MasterName="m"><Skin MeshName="s.skin"/></BodyPart></BodyParts>
  <Anims><Anim Name="idle"/></Anims>
  <Skills><Skill Name="idle"><Animation Name="idle" Times="0"/></Skill></Skills>
</Actor>
<Second name="ignored"/>)";
}

TEST(ActorTemplateDataLoad, AGoodFileLoadsAndTheMergedMapsHoldTheOwnOnes)
{
    ActorTemplateFolder folder;
    folder.write("good.actor", kGoodTemplate);
    ActorTemplateData data;
    ASSERT_TRUE(data.LoadActorFile("good.actor"));
    EXPECT_TRUE(data.IsLoaded.load());
    EXPECT_EQ(data.Name, "good");
    EXPECT_EQ(data.AttackScale, 2.0f);
    EXPECT_EQ(keysOf(data.BodyParts), std::vector<std::string>{"m.s.0"});
    // Both maps hold the same record, not two equal ones.
    EXPECT_EQ(data.BodyParts.at("m.s.0"), data.OwnBodyParts.at("m.s.0"));
    EXPECT_EQ(data.Skills.count("idle"), 1u);
    EXPECT_EQ(data.Anims, ActorTemplateData::AnimList{"idle"});

    // The part has a skin and no static mesh. The skin list is replaced, so "stale" goes, while
    // the static list keeps what the caller put in.
    StringVector skins{"stale"}, statics{"kept"};
    data.GetBodyPartMeshNames("m", "s", 0, skins, statics);
    EXPECT_EQ(skins, StringVector{"s.skin"});
    EXPECT_EQ(statics, StringVector{"kept"});
    // There is no level 1 part, and the skin list comes back empty instead of keeping the level 0
    // names.
    data.GetBodyPartMeshNames("m", "s", 1, skins, statics);
    EXPECT_TRUE(skins.empty());

    // Clear keeps the skeleton, the alpha and the parent chain.
    data.Alpha = 0.5f;
    // Set by hand, as no child has been loaded here to fill it.
    data.ParentChain = {"p"};
    data.Clear();
    expectCleared(data);
    EXPECT_EQ(data.Skeleton, "good.skeleton");
    EXPECT_TRUE(data.HasSkeleton);
    EXPECT_EQ(data.Alpha, 0.5f);
    EXPECT_EQ(data.ParentChain, StringVector{"p"});
}

TEST(ActorTemplateDataLoad, FailuresReportTheirMessageLeaveTheTemplateEmptyAndDoNotHang)
{
    ActorTemplateFolder folder;
    folder.write("good.actor", kGoodTemplate);
    folder.write("blank.actor", "  \n<!-- nothing but a comment -->\n");
    folder.write("malformed.actor", R"(<Actor name="bad"><BodyParts></Actor>)");
    folder.write("text.actor", R"(stray text <Actor name="bad"/>)");
    std::string deep;
    // 300000 open tags make 900000 characters with no closing tag. A parser that recursed for each
    // level without a limit could run out of stack, so the load has to return false instead.
    for (int i = 0; i < 300000; ++i)
        deep += "<a>";
    folder.write("deep.actor", deep);
    folder.write("selfsub.actor", R"(<A name="x"><SubActors><S f="selfsub.actor"/></SubActors></A>)");
    folder.write("selfparent.actor", R"(<A name="x" template="selfparent.actor"/>)");
    struct Case
    {
        const char* file;
        // Null marks a parse error, for which nothing may be logged.
        const char* message;
    };
    const Case cases[] = {
        {"none.actor", "ActorTemplateData::LoadActorFile: ActorTemplate file [none.actor] not found."},
        {"blank.actor", "ActorTemplateData::LoadActorFile: ActorTemplate file [blank.actor] content is valid."},
        {"malformed.actor", nullptr},
        {"text.actor", nullptr},
        {"deep.actor", nullptr},
        {"selfsub.actor", "ActorTemplateData::LoadActorFile: [selfsub.actor] has a same name SubActor!"},
        {"selfparent.actor", "ActorTemplateData::LoadActorFile: [selfparent.actor] has a same name ParentTemplate!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ActorTemplateData data;
        // The object is filled first; on a fresh one the check for cleared fields would pass even
        // if the failed load wiped nothing.
        ASSERT_TRUE(data.LoadActorFile("good.actor"));
        // Counted after the good load, so a difference can only come from the failing one.
        const std::size_t loggedBefore = LogCapture::texts().size();
        EXPECT_FALSE(data.LoadActorFile(c.file));
        expectCleared(data);
        const std::vector<std::string> logged = LogCapture::texts();
        if (c.message != nullptr)
        {
            EXPECT_EQ(LogCapture::countContaining(c.message), 1u);
        }
        else
        {
            EXPECT_EQ(logged.size(), loggedBefore) << "a parse error has no message of its own";
        }
        // The lock was released on the failure path: both go through it again.
        data.Clear();
        EXPECT_TRUE(data.LoadActorFile("good.actor"));
    }
}

// The two kinds of reference differ in weight: a sub-actor that cannot be loaded is logged and
// left out, while a missing parent fails the whole load.
TEST(ActorTemplateDataLoad, WithoutAManagerSubActorsAreSkippedAndAParentFails)
{
    ActorTemplateFolder folder;
    folder.write("subs.actor", R"(<A name="subs"><SubActors><S f="other.actor"/></SubActors></A>)");
    folder.write("child.actor", R"(<A name="child" template="parent.actor"/>)");
    ActorTemplateData subs;
    EXPECT_TRUE(subs.LoadActorFile("subs.actor"));
    EXPECT_EQ(LogCapture::countContaining("ActorTemplateData::LoadActorFile: [subs.actor] fail to load SubActor!"), 1u);
    ActorTemplateData child;
    EXPECT_FALSE(child.LoadActorFile("child.actor"));
    EXPECT_EQ(LogCapture::countContaining(
                  "ActorTemplateData::LoadActorFile: [child.actor] fail to load ParentTemplate [parent.actor]!"),
              1u);
}

// Python's XML parser reads the same file on its own; the texts of elements and attributes that
// the template keeps agree with its reading.
TEST(ActorTemplateDataLoad, TheTextsAgreeWithAnIndependentXmlParser)
{
    ActorTemplateFolder folder;
    // Mixes named, decimal and hexadecimal references with both kinds of quotes. A line break
    // written as a reference stays a line break in an attribute, where a literal one would be read
    // as a space. The repeated and outer spaces in the first skin name must survive too.
    folder.write("texts.actor", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE Actor>
<Actor name="caf&#233; &amp; &quot;bar&quot;" Skeleton='a&apos;b.skeleton' WoundBone="line&#10;break">
  <BodyParts>
    <BodyPart SlaveName="x&lt;y" MasterName="gun">
      <Skin MeshName="  spaced  name.skin " MtlName="&#x4E2D;"/>
      <Skin MeshName="second.skin"/>
      <StaticMesh><FileName value="a&gt;b.mesh"/></StaticMesh>
    </BodyPart>
  </BodyParts>
  <Anims><Anim Name="w&amp;alk"/><Anim Name="idle"/></Anims>
  <SubActors><S file="sub&#32;one.actor"/></SubActors>
</Actor>)");
    // Zero bytes separate the texts because XML cannot contain them, so no text can be mistaken
    // for two. The bytes are written as UTF-8 directly, whatever the console's encoding. For
    // sub-actors it takes the first attribute, whatever its name.
    const std::string script = R"(import sys, xml.etree.ElementTree as E
r = E.parse(sys.argv[1]).getroot()
out = [r.get('name'), r.get('Skeleton'), r.get('WoundBone')]
part = r.find('BodyParts/BodyPart')
out += [part.get('SlaveName') + '.' + part.get('MasterName')]
out += [s.get('MeshName') for s in part.findall('Skin')] + [part.find('Skin').get('MtlName')]
out += [part.find('StaticMesh/FileName').get('value')]
out += [a.get('Name') for a in r.findall('Anims/Anim')]
out += [s.attrib[next(iter(s.attrib))] for s in r.find('SubActors')]
sys.stdout.buffer.write(b'\0'.join(t.encode('utf-8') for t in out)))";
    folder.write("read.py", script);
    const std::string python =
        commandOutput("python3 " + folder.pathOf("read.py") + " " + folder.pathOf("texts.actor"));
    // Empty output means the script did not run through, and there is nothing to compare with.
    ASSERT_FALSE(python.empty());

    ActorTemplateData data;
    // The sub-actor file is never written; without a manager it is skipped and the load still
    // succeeds.
    ASSERT_TRUE(data.LoadActorFile("texts.actor"));
    const auto& part = *data.OwnBodyParts.begin()->second;
    // The order has to match the list built in the script, since the two are compared as one
    // joined string.
    std::vector<String> ours{data.Name, data.Skeleton, data.WoundBone, part.SlaveName + "." + part.MasterName};
    for (const auto& skin : part.Skins)
        ours.push_back(skin->MeshName);
    ours.push_back(part.Skins.at(0)->MtlName);
    ours.push_back(part.StaticMeshes.at(0)->FileName);
    for (const String& anim : data.OwnAnims)
        ours.push_back(anim);
    for (const String& file : data.SubActorFiles)
        ours.push_back(file);
    std::string joined;
    // The separator is built with a length, because a literal holding just a zero character would
    // be added as an empty string.
    for (std::size_t i = 0; i < ours.size(); ++i)
        joined += (i != 0 ? std::string(1, '\0') : std::string()) + ours[i].c_str();
    EXPECT_EQ(joined, python);
    // A check that does not depend on Python: 233 is U+00E9, which is C3 A9 in UTF-8.
    EXPECT_EQ(data.Name, "caf\xC3\xA9 & \"bar\"");
}
}
