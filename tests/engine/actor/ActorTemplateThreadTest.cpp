#include "tests/engine/actor/ActorTemplateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ZEPH
{
// Four threads ask for templates that share a parent and a sub-actor, and reload and unload
// those two (a template that another thread holds is not destroyed under it here): every
// answer is a whole template.
TEST(ActorTemplateDataManagerThreads, FourThreadsAskForTemplates)
{
    ActorTemplateManagerScope scope;
    scope.write("parent.actor", R"(<A name="parent"><BodyParts><BodyPart SlaveName="sword" MasterName="gun"/>
        </BodyParts></A>)");
    scope.write("sub.actor", R"(<A name="sub"><Skills><Skill Name="hit"/></Skills></A>)");
    for (int i = 0; i < 4; ++i)
        scope.write("child" + std::to_string(i) + ".actor",
                    R"(<A template="parent.actor"><SubActors><S f="sub.actor"/></SubActors></A>)");

    std::atomic<int> whole{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 25; ++round)
            {
                const String file = ("child" + std::to_string((t + round) % 4) + ".actor").c_str();
                ActorTemplateData* data = scope.manager().GetActorTemplateData(file, true);
                if (data != nullptr && data->IsLoaded.load() && data->BodyParts.count("gun.sword.0") == 1 &&
                    data->Skills.count("hit") == 1)
                    ++whole;
                if (round % 10 == t)
                    scope.manager().ReloadTemplate("sub.actor");
                if (round % 12 == t)
                    scope.manager().UnloadByFile("parent.actor");
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(whole.load(), 100);
}
}
