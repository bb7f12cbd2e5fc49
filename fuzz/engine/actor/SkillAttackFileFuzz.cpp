// Skill attack files as game archives bring them: read by the first attack of their name into a
// template of a fresh cache, then copied into an attack that plays a few updates without actors.
// A damaged file must be refused with nothing cached, never crash or leak.
#include "engine/actor/SkillAttack.h"
#include "engine/actor/SkillAttackManager.h"
#include "fuzz/support/FuzzResourceFolder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzResourceFolder::get();
    FuzzInputFolder::get().write("f.attack", data, size);
    ZEPH::Singleton<ZEPH::SkillAttackManager>::create();
    ZEPH::SkillAttackManager& table = *ZEPH::SkillAttackManager::Instance();
    std::unique_ptr<ZEPH::SkillAttack> attack(table.createSkillAttack("f.attack"));
    if ((attack == nullptr) == table.hasTemplate("f.attack"))
        __builtin_trap();
    if (attack != nullptr)
    {
        if (attack->colour.keyCount > ZEPH::SkillAttack::kMaxColourKeys)
            __builtin_trap();
        attack->hasTarget = false;
        attack->prepare(nullptr);
        attack->start();
        for (int step = 0; step < 4 && !attack->isFinished(); ++step)
            attack->update(100);
    }
    attack.reset();
    ZEPH::Singleton<ZEPH::SkillAttackManager>::destroy();
    return 0;
}
