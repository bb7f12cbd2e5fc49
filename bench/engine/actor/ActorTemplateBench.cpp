// Loading an actor template of about 300 KB (200 body parts with two skins, a static mesh and
// an effect each, 100 skills with animations and events) through the file resource manager, against
// what a user of rapidxml alone writes for the same file: its file loader reads the bytes, the
// parser builds the tree, and a walk visits every element and attribute and converts every number
// in the values with from_chars, as the load converts them into its records. Target: at most 2.5x.
#include "bench/support/BenchRootPaths.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/actor/ActorTemplateData.h"
#include "engine/resource/FileResourceManager.h"

#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_utils.hpp>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::string largeTemplate()
{
    std::string text = R"(<?xml version="1.0"?>
<Actor name="large" Skeleton="large.skeleton" Originalscale="1 1 1" AttackScale="1.5" TextHeight="2.2">
<BodyParts>
)";
    for (int i = 0; i < 200; ++i)
    {
        const std::string n = std::to_string(i);
        text += R"(<BodyPart SlaveName="part)" + n + R"(" MasterName="slot)" + std::to_string(i % 10) +
                R"(" LodName="0" DefaultUse="true" EdgeColor="1 0.5 0.25 1" ColorParams="1 1 1 1">
  <Skin MeshName="mesh)" + n + R"(.skin" MtlName="mat.mtl" ChangeColor="1 1 1 1" UVSpeed="0.1 0.2" LocalAlpha="0.9"
        UseSky="false" OverlayColor="1 1 1 1" SpecularCoef="0.2" UseEdge="true" EdgeColor="0 0 0 1" UseAO="false"/>
  <Skin MeshName="mesh)" + n + R"(_detail.skin" MtlName="detail.mtl" LocalAlpha="1" UseBloom="true"
        SpecularColor="1 1 1 1" ReflectTexture="reflect.png" ReflectScale="0.5" UseReflect="true"/>
  <StaticMesh LocalAlpha="1" UseSky="no">
    <FileName value="static)" + n + R"(.mesh"/><SocketName value="b_hand"/><Position_X value="0.5"/>
    <Position_Y value="1.25"/><Position_Z value="-0.5"/><yaw value="90"/><pitch value="0"/><roll value="45"/>
    <scale value="1.1"/><OverlayColor value="1 1 1 1"/><SpecularCoef value="0.3"/>
  </StaticMesh>
  <Effect><FileName value="fx)" + n + R"(.effect"/><SocketName value="b_head"/><BeginTime value="0.5"/>
    <Times value="2"/><scale value="1"/><FollowActor value="true"/></Effect>
</BodyPart>
)";
    }
    text += "</BodyParts>\n<Skills>\n";
    for (int i = 0; i < 100; ++i)
    {
        const std::string n = std::to_string(i);
        text += R"(<Skill Name="skill)" + n + R"(" EnableWound="true" UserDefineTime="1.5" TextMode="1">
  <Animation Name="anim)" + n + R"(_a" BeginTime="0" Times="1" Length="1.2" FadeTime="0.2" TimeScale="1"/>
  <Animation Name="anim)" + n + R"(_b" BeginTime="0.5" Times="0" Channel="upper" AnimBlendBones="3-4-5-6"/>
  <Effect><FileName value="hit)" + n + R"(.effect"/><BeginTime value="0.3"/><Times value="1"/></Effect>
  <AttackEvent BeginTime="0.4" FileName="attack)" + n + R"(" Times="1" CycleTime="0.5" IsCallBack="true"/>
  <CameraShake ShakeScale="0.5" BeginTime="0.4" DurationTime="0.3" ShakeTimes="2" ShakeType="1"/>
  <Sound loop="false" SoundFileNum="1" BeginTime="0.1" Volume="0.7" Name="3" Name2="4"/>
  <ColorChange BeginTime="0.2" R="1" G="0.5" B="0.5" A="1"/>
  <HitFly beginTime="0.5" high="1.5" durationTime="0.4"/>
</Skill>
)";
    }
    text += "</Skills>\n<Anims>\n";
    for (int i = 0; i < 100; ++i)
        text += R"(<Anim Name="anim)" + std::to_string(i) + "_a\"/>\n";
    text += "</Anims>\n</Actor>\n";
    return text;
}

bool startsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Every number of the value: fields apart at spaces and commas, as in "1 0.5 0.25 1", or run
// together at their signs, as in the blend bones "3-4-5-6"; a field that starts with no digit,
// sign or point (a name, a file, a bool) is passed without an attempt.
std::size_t convertNumbers(const char* p, const char* end)
{
    std::size_t converted = 0;
    while (p < end)
    {
        float value = 0.0f;
        const std::from_chars_result read =
            startsNumber(*p) ? std::from_chars(p, end, value) : std::from_chars_result{p, std::errc::invalid_argument};
        if (read.ec == std::errc())
        {
            converted += value != 0.0f ? 2 : 1;
            p = read.ptr;
        }
        else
        {
            while (p < end && *p != ' ' && *p != ',')
                ++p;
        }
        while (p < end && (*p == ' ' || *p == ','))
            ++p;
    }
    return converted;
}

std::size_t visitElements(const rapidxml::xml_node<char>* node)
{
    std::size_t total = node->name_size();
    for (const rapidxml::xml_attribute<char>* a = node->first_attribute(); a != nullptr; a = a->next_attribute())
        total += a->name_size() + convertNumbers(a->value(), a->value() + a->value_size());
    for (const rapidxml::xml_node<char>* child = node->first_node(); child != nullptr; child = child->next_sibling())
        total += visitElements(child);
    return total;
}

void LoadLargeTemplateVersusRapidXml(benchmark::State& state)
{
    const Bench::ScratchFolder folder("bench-actor-template");
    const std::string text = largeTemplate();
    std::ofstream(folder / "large.actor", std::ios::binary) << text;
    Bench::BenchRootPaths roots(folder.string().c_str());
    ZEPH::FileResourceManager files("benchgame");
    state.counters["bytes"] = static_cast<double>(text.size());

    Bench::timeSideBySide(
        state, 1,
        [](int) {
            ZEPH::ActorTemplateData data;
            if (!data.LoadActorFile("large.actor") || data.BodyParts.size() != 200 || data.Skills.size() != 100)
                std::abort();
            benchmark::DoNotOptimize(data.BodyParts.size());
        },
        [&folder](int) {
            rapidxml::file<char> file((folder / "large.actor").c_str());
            rapidxml::xml_document<char> document;
            document.parse<rapidxml::parse_default>(file.data());
            benchmark::DoNotOptimize(visitElements(&document));
        },
        [] {});
}

BENCHMARK(LoadLargeTemplateVersusRapidXml)->Unit(benchmark::kMillisecond);
}
