#include "engine/effect/EffectNameTable.h"
#include "engine/effect/EffectSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
std::unique_ptr<EffectSystem> effectNamed(const std::string& name)
{
    return std::make_unique<EffectSystem>(String(name.c_str()), false, false);
}

// Every effect of the model is found under its name, and nothing else is filed.
void expectSameAs(const EffectNameTable& table, const std::map<std::string, EffectSystem*>& model,
                  const std::vector<std::unique_ptr<EffectSystem>>& everyEffect)
{
    ASSERT_EQ(table.size(), model.size());
    for (const auto& effect : everyEffect)
    {
        const auto filed = model.find(effect->getName().c_str());
        EXPECT_EQ(table.find(effect->getName()), filed != model.end() ? filed->second : nullptr)
            << effect->getName().c_str();
    }
}
}

// Filing and withdrawing in a random order through growth, against an ordered map: a search
// must never stop short at the gap a withdrawal leaves in a run of neighbouring slots.
TEST(EffectNameTable, MatchesAnOrderedMapThroughGrowthAndWithdrawals)
{
    std::vector<std::unique_ptr<EffectSystem>> effects;
    for (int i = 0; i < 300; ++i)
        effects.push_back(effectNamed("effect" + std::to_string(i)));
    EffectNameTable table;
    std::map<std::string, EffectSystem*> model;
    std::mt19937 random(130);
    for (int step = 0; step < 5000; ++step)
    {
        EffectSystem* effect = effects[random() % effects.size()].get();
        const std::string name = effect->getName().c_str();
        const EffectNameTable::Place place = table.locate(effect->getName());
        ASSERT_EQ(place.found, model.count(name) != 0 ? effect : nullptr);
        if (place.found == nullptr)
        {
            table.fileAt(place, effect);
            model[name] = effect;
        }
        else
        {
            EXPECT_TRUE(table.withdraw(effect));
            model.erase(name);
        }
    }
    expectSameAs(table, model, effects);
    EXPECT_EQ(table.all().size(), model.size());
    EXPECT_EQ(table.takeAll().size(), model.size());
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find("effect1"), nullptr);
}

// Withdrawing compares effects, not names: another effect of the same name that was never
// filed leaves the filed one in place.
TEST(EffectNameTable, WithdrawsOnlyTheEffectFiledUnderTheName)
{
    const auto filed = effectNamed("hero_fire");
    const auto namesake = effectNamed("hero_fire");
    EffectNameTable table;
    EXPECT_FALSE(table.withdraw(filed.get())) << "an empty table";
    table.fileAt(table.locate("hero_fire"), filed.get());
    EXPECT_FALSE(table.withdraw(namesake.get()));
    EXPECT_EQ(table.find("hero_fire"), filed.get());
    EXPECT_EQ(table.find(""), nullptr);

    // A search that found one files the new one in its place, the count unchanged.
    table.fileAt(table.locate("hero_fire"), namesake.get());
    EXPECT_EQ(table.find("hero_fire"), namesake.get());
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(table.withdraw(namesake.get()));
    EXPECT_TRUE(table.empty());
}
