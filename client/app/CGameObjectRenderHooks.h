#pragma once

namespace GameClient
{
// What the object render manager and the model manager cannot reach from below: the block
// writer for carried blocks, the world's block configurations and the item-model rebuild after
// a block's textures download.
void installObjectRenderHooks();
// Part of it: the item block model's tessellator and stud hook, and the hand's item view.
void installItemModelHooks();
}
