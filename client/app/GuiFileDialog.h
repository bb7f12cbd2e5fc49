#pragma once

#include "platform/window/Desktop.h"

#include <string>

namespace QUADRON
{
// The desktop's file dialog drawn with the immediate-mode GUI: a modal window with the title,
// the type list, a path field (starting at the current folder) and the two buttons. The answer
// comes in the frame the user closes it. Typed paths are names only: nothing is run with them.
// Save: a name whose last part has no '.' gets the default extension; its folder must exist, and
// an existing file asks once more before it is chosen. Open: the file must exist. Main thread
// only; draw once a frame inside the GUI's frame.
class GuiFileDialog : public Platform::Desktop::FileDialog
{
public:
    void ask(const Platform::Desktop::FileDialogRequest& request, Answer answer) override;
    void draw();
    bool isOpen() const { return static_cast<bool>(m_answer); }

    // The name the dialog chooses for a typed path (the default extension added); the empty
    // text with the reason in problem when it cannot be chosen.
    static std::string chosenName(const Platform::Desktop::FileDialogRequest& request, const std::string& typed,
                                  std::string& problem);

private:
    void finish(const std::string& path);

    Platform::Desktop::FileDialogRequest m_request;
    Answer m_answer;
    bool m_bPopupOpened = false;
    std::string m_strProblem;
    std::string m_strConfirmOverwrite;
    char m_path[1024] = {};
};
}
