#pragma once

#include "client/entity/EntityActorSource.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/SkillPlayInfo.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace EntityClientTest
{
// Actors without a manager, sharing one template whose skills last as the table says (a
// negative length loops for ever); the source records what it was asked for.
class RecordingActorSource final : public QUADRON::EntityActorSource
{
public:
    struct Made
    {
        std::string fileName;
        bool mainPlayer;
    };

    explicit RecordingActorSource(const std::map<std::string, float>& skillSeconds)
    {
        for (const auto& [name, seconds] : skillSeconds)
        {
            auto skill = std::make_shared<ZEPH::ActorTemplateRecords::Skill>();
            if (seconds >= 0.0f)
                skill->UserDefineTime = seconds;
            else
            {
                ZEPH::ActorTemplateRecords::AnimationInfo endless;
                endless.Times = 0;
                skill->Animations.emplace("loop.anim", endless);
            }
            m_template.Skills.emplace(name.c_str(), std::move(skill));
        }
    }
    ~RecordingActorSource() override
    {
        for (ZEPH::ActorObject* actor : std::set<ZEPH::ActorObject*>(live))
            destroyActor(actor);
    }

    ZEPH::ActorObject* createActor(const ZEPH::String& fileName, const ZEPH::String& /*skillName*/, bool mainPlayer,
                                   const QUADRON::EntityActorFlags& /*flags*/) override
    {
        made.push_back({fileName.c_str(), mainPlayer});
        auto* actor = new ZEPH::ActorObject(false, true, 0, false, false);
        actor->m_actorFileName = fileName;
        actor->m_bMainActor = mainPlayer;
        actor->m_pTemplateData = knowsSkills(fileName) ? &m_template : &m_empty;
        live.insert(actor);
        return actor;
    }
    void destroyActor(ZEPH::ActorObject* actor) override
    {
        if (live.erase(actor) == 0)
            return;
        destroyed.push_back(actor->m_actorFileName.c_str());
        actor->m_pTemplateData = nullptr;
        delete actor;
    }
    bool isLive(const ZEPH::ActorObject* actor) override { return live.count(const_cast<ZEPH::ActorObject*>(actor)) != 0; }

    // Plays are recorded as "skill <name> <speed> <offset>", "upper <name> <speed> <start> <end>
    // <loops>", "stop <reset>" and "stopUpper".
    std::int32_t playSkill(ZEPH::ActorObject& actor, const ZEPH::SkillPlayInfo& info) override
    {
        plays.push_back("skill " + std::string(info.SkillName.c_str()) + " " + number(info.Speed) + " " +
                        std::to_string(info.StartOffset));
        if (forwardsSkills)
            EntityActorSource::playSkill(actor, info);
        return skillResult;
    }
    void playUpperAnim(ZEPH::ActorObject& /*actor*/, const ZEPH::UpperAnimPlayInfo& info) override
    {
        plays.push_back("upper " + std::string(info.SkillName.c_str()) + " " + number(info.Speed) + " " +
                        std::to_string(info.StartTime) + " " + std::to_string(info.EndTime) + " " +
                        std::to_string(info.Loops));
    }
    void stopSkill(ZEPH::ActorObject& actor, bool recurse, bool resetActor) override
    {
        plays.push_back(resetActor ? "stop reset" : "stop");
        if (forwardsSkills)
            EntityActorSource::stopSkill(actor, recurse, resetActor);
    }
    void stopUpperAnim(ZEPH::ActorObject& /*actor*/) override { plays.push_back("stopUpper"); }

    // Appearance changes are recorded as "attach <master> <slave>", "unload <part>", "scale <part>
    // <x> <y> <z>", "offset <part> <x> <y> <z>" and "refreshAlpha"; the offsets are kept and answered.
    void attachSlave(ZEPH::ActorObject& /*actor*/, const ZEPH::String& master, const ZEPH::String& slave) override
    {
        looks.push_back("attach " + std::string(master.c_str()) + " " + slave.c_str());
    }
    void unloadBodyPart(ZEPH::ActorObject& /*actor*/, const ZEPH::String& part) override
    {
        looks.push_back("unload " + std::string(part.c_str()));
    }
    void scaleBodyPart(ZEPH::ActorObject& /*actor*/, const ZEPH::String& part, const ZEPH::Vector3& scale) override
    {
        looks.push_back("scale " + std::string(part.c_str()) + " " + vector(scale));
    }
    void offsetBodyPart(ZEPH::ActorObject& /*actor*/, const ZEPH::String& part, const ZEPH::Vector3& offset) override
    {
        looks.push_back("offset " + std::string(part.c_str()) + " " + vector(offset));
        offsets[part.c_str()] = offset;
    }
    ZEPH::Vector3 bodyPartOffset(const ZEPH::ActorObject& /*actor*/, const ZEPH::String& part) override
    {
        const auto found = offsets.find(part.c_str());
        return found != offsets.end() ? found->second : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    }
    void refreshAlpha(ZEPH::ActorObject& /*actor*/) override { looks.push_back("refreshAlpha"); }

    std::vector<std::string> looks;
    std::map<std::string, ZEPH::Vector3> offsets;

    std::vector<std::string> plays;
    std::int32_t skillResult = 0;
    // Skill plays and stops also reach the actor, as the engine's source hands them on.
    bool forwardsSkills = false;

    // Files whose actors know no skill: the first-person ones.
    std::set<std::string> skillless;
    std::vector<Made> made;
    std::vector<std::string> destroyed;
    std::set<ZEPH::ActorObject*> live;

private:
    static std::string vector(const ZEPH::Vector3& value)
    {
        return number(value.x) + " " + number(value.y) + " " + number(value.z);
    }
    static std::string number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    bool knowsSkills(const ZEPH::String& fileName) const { return skillless.count(fileName.c_str()) == 0; }

    ZEPH::ActorTemplateData m_template;
    ZEPH::ActorTemplateData m_empty;
};

}
