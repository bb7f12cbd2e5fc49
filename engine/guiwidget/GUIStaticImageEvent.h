#pragma once

#include "engine/gui/GUIString.h"
#include "engine/memory/String.h"
#include "engine/thread/ThreadEvent.h"

namespace ZEPH
{
class GUIStaticImage;

// The wait of a static image for a resource the download service fetches: answered on the main
// thread once a frame until the file is there, then the image shows it. Main thread only: the
// stream thread only passes it on, as a wait there would keep the stream thread spinning.
class GUIStaticImageEvent : public ThreadEvent
{
public:
    GUIStaticImageEvent(GUIStaticImage* owner, const GUIString& imageName);
    // Clears the owner's pointer to it while the owner lives.
    ~GUIStaticImageEvent() override;

    bool IsAutoDestroy() override { return true; }
    bool IsRequeueToBack() override { return true; }
    bool ProcessEvent() override { return true; }
    // True when the owner is gone or the file arrived and is shown; false while it is awaited.
    bool RespondEvent() override;

    // The owner goes: the wait ends at the next answer.
    void ForgetOwner() { m_pOwner = nullptr; }

private:
    GUIStaticImage* m_pOwner;
    GUIString m_imageName;
    String m_fileName;
};
}
