#pragma once

namespace ZEPH
{
// A load error of a skeleton or an animation: logged at ERROR and, while the root shows message
// boxes, shown in one titled "Error". The text is cut to 259 characters.
void noticeLoadError(const char* format, ...) __attribute__((format(printf, 1, 2)));
}
