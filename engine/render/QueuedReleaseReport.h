#pragma once

namespace ZEPH
{
// A buffer released while a render queue still holds it is reported once a process. Tests that
// check the report arm it again and give the earlier state back.
bool isQueuedReleaseReported();
void setQueuedReleaseReported(bool reported);
}
