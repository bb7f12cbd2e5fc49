#pragma once

namespace ZEPH
{
// A load error of an actor template, skill, skeleton or animation: logged at level ERROR and,
// while the root's message-box switch is on, shown in a box titled "Error" (its text cut to 260
// bytes).
void reportActorLoadError(const char* format, ...) __attribute__((format(printf, 1, 2)));
}
