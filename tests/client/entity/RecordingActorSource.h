#pragma once

#include "client/entity/EntityActorSource.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateData.h"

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

    // Files whose actors know no skill: the first-person ones.
    std::set<std::string> skillless;
    std::vector<Made> made;
    std::vector<std::string> destroyed;
    std::set<ZEPH::ActorObject*> live;

private:
    bool knowsSkills(const ZEPH::String& fileName) const { return skillless.count(fileName.c_str()) == 0; }

    ZEPH::ActorTemplateData m_template;
    ZEPH::ActorTemplateData m_empty;
};

}
