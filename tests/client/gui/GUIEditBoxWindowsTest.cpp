// The text input of the library's edit boxes, opened by taps, answered by the dialog's scripted
// answers of a headless run.

#include "client/gui/CeguiExt.h"
#include "client/gui/GUIEditBoxWindows.h"

#include "tests/client/gui/GUIEventsFixture.h"

#include <CEGUI/widgets/Editbox.h>
#include <CEGUI/widgets/MultiLineEditbox.h>

namespace GUI
{
namespace
{
using ZEPH::CWin32InputBox;

// A text input that notes when it opens and closes, in the order of all of them.
class WatchedEditBox : public GUIEditBoxWindows
{
public:
    // The log is held by reference, so several inputs write to one vector and the order between
    // boxes can be compared.
    WatchedEditBox(CEGUI::Editbox* box, std::vector<std::string>& log, std::string name)
        : GUIEditBoxWindows(box), m_log(log), m_name(std::move(name))
    {
    }
    void openKeyboard() override
    {
        // The note is taken before the base opens the dialog, so whatever the answer sets off
        // comes after it in the log.
        m_log.push_back("open " + m_name);
        GUIEditBoxWindows::openKeyboard();
    }
    // The base is not called here: closing leaves a note and does nothing else.
    void closeKeyboard() override { m_log.push_back("close " + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// The boxes stay null until a test calls addBoxes; the window manager owns them, so a test that
// destroys one must not use its pointer again.
class GUIEditBoxWindowsTest : public GUIEventsTest
{
protected:
    // A single-line box above a multi-line one.
    void addBoxes()
    {
        // The areas do not overlap, so a tap reaches one box: the centres lie at (250, 120) and
        // (250, 300). The unchecked casts rely on the type names given.
        m_pBox = static_cast<CEGUI::Editbox*>(addWindow("TaharezLook/Editbox", "Box", 100, 100, 300, 40));
        m_pLines = static_cast<CEGUI::MultiLineEditbox*>(
            addWindow("TaharezLook/MultiLineEditbox", "Lines", 100, 200, 300, 200));
    }

    CEGUI::Editbox* m_pBox = nullptr;
    CEGUI::MultiLineEditbox* m_pLines = nullptr;
};
}

TEST_F(GUIEditBoxWindowsTest, ATappedBoxOpensItsInputAndTheLastOneCloses)
{
    // Without a renderer SetUp returns early and m_pManager stays null, so nothing below could
    // run.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto* first = static_cast<CEGUI::Editbox*>(addWindow("TaharezLook/Editbox", "First", 100, 100, 300, 40));
    auto* second = static_cast<CEGUI::Editbox*>(addWindow("TaharezLook/Editbox", "Second", 100, 200, 300, 40));
    auto* locked = static_cast<CEGUI::Editbox*>(addWindow("TaharezLook/Editbox", "Locked", 100, 300, 300, 40));
    locked->setReadOnly(true);
    std::vector<std::string> log;
    // The maker has to be set before the first tap, because the manager makes an input on a tap
    // and then keeps it.
    m_pManager->setEditBoxMaker([&](CEGUI::Editbox* box, CEGUI::MultiLineEditbox*) {
        return new WatchedEditBox(box, log, box->getName().c_str());
    });

    tap(locked);
    EXPECT_EQ(m_pManager->getEditBoxInput(locked), nullptr);
    // The answer is queued before the tap, since the dialog opens and is answered inside it.
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDOK, "one");
    tap(first);
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDOK, "two");
    tap(second);
    // The read-only box leaves no entry, and First is closed before Second opens. Second has no
    // close because no other box is tapped yet.
    EXPECT_EQ(log, (std::vector<std::string>{"open First", "close First", "open Second"}));
    EXPECT_EQ(first->getText(), "one");
    EXPECT_EQ(second->getText(), "two");
    EXPECT_EQ(m_pManager->getCurEditWindow(), second);

    // One input a box, kept; it goes with its box.
    GUIEditBoxWindows* input = m_pManager->getEditBoxInput(first);
    ASSERT_NE(input, nullptr);
    tap(first);
    EXPECT_EQ(m_pManager->getEditBoxInput(first), input);
    // The tap above made First the current box again, so destroying it has to clear both its input
    // and the current window.
    CEGUI::WindowManager::getSingleton().destroyWindow(first);
    EXPECT_EQ(m_pManager->getEditBoxInput(first), nullptr);
    EXPECT_EQ(m_pManager->getCurEditWindow(), nullptr);
}

TEST_F(GUIEditBoxWindowsTest, ABoxItsScriptsDestroyOnOpeningOpensNothing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    addBoxes();
    // Set before the subscription, so that this change is not among the recorded calls.
    m_pBox->setText("kept");
    ASSERT_TRUE(m_pManager->subscribeEvent(m_pBox, "TextChanged"));
    scriptDestroysWindowOn("TextChanged");
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDOK, "unused");
    // Opening raises TextChanged and the script destroys Box inside that call, so m_pBox dangles
    // from here on.
    tap(m_pBox);
    EXPECT_EQ(calls(), (std::vector<std::string>{"window_event TextChanged Box Box", "window_event WindowDestroy Box"}));
    EXPECT_EQ(m_pManager->getCurEditWindow(), nullptr);
    // The answer waits for the next dialog.
    m_pLines->setText("x");
    tap(m_pLines);
    EXPECT_EQ(std::string(m_pLines->getText().c_str()), "unused\n");
}

TEST_F(GUIEditBoxWindowsTest, TheDialogOpensWithWholeCharactersThatFitItsBuffer)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    addBoxes();
    CEGUI::Editbox* box = m_pBox;
    struct Case
    {
        std::string text;
        // Counted in bytes, not characters, as substr cuts the expected text by bytes.
        std::size_t opened;
    };
    std::string threeByte;
    for (int i = 0; i < 60; ++i)
        threeByte += "\xe4\xb8\xad"; // U+4E2D
    // At most 149 bytes fit. The 60 characters of three bytes make 180; 49 of them take 147, and a
    // 50th would end at byte 150, so it is left out whole.
    const Case cases[] = {{std::string(200, 'a'), 149}, {threeByte, 147}, {"short", 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.size());
        box->setText(toCegui(c.text));
        CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDCANCEL, "");
        tap(box);
        EXPECT_EQ(CWin32InputBox::LastScriptedOpening(), c.text.substr(0, c.opened));
    }
}

TEST_F(GUIEditBoxWindowsTest, TheAnswerReachesTheBoxAsTheDialogGaveIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    addBoxes();
    CEGUI::Editbox* box = m_pBox;
    CEGUI::MultiLineEditbox* lines = m_pLines;
    box->setText("before");
    // The queued text differs from the box's, so a Cancel that still passed it on would show.
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDCANCEL, "edited");
    tap(box);
    EXPECT_EQ(box->getText(), "before") << "Cancel after edits leaves the text";

    // Cut to the box's own maximum in characters; non-ASCII arrives as the same UTF-8.
    box->setMaxTextLength(5);
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDOK, "abcdefgh");
    tap(box);
    EXPECT_EQ(box->getText(), "abcde");
    // Six characters in ten bytes: 1 + 2 + 1 + 2 + 1 + 3.
    const std::string accented = "d\xc3\xa9j\xc3\xa0 \xe4\xb8\xad";
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDOK, accented);
    tap(lines);
    // The multi-line box ends its text with a line break of its own.
    EXPECT_EQ(std::string(lines->getText().c_str()), accented + "\n");
    // The input hands back the text without the line break that the box adds.
    EXPECT_EQ(std::string(m_pManager->getEditBoxInput(lines)->getText()), accented);
}

TEST_F(GUIEditBoxWindowsTest, TheTextInputStartsAsThePlatformsDialogWants)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    addBoxes();
    CEGUI::Editbox* box = m_pBox;
    CEGUI::MultiLineEditbox* lines = m_pLines;
    // Both inputs are built directly on their boxes, without a tap, so the values below are those
    // the constructors leave.
    GUIEditBoxWindows single(box);
    GUIEditBoxWindows multi(lines);
    EXPECT_EQ(single.getInputMode(), 6);
    EXPECT_EQ(multi.getInputMode(), 0);
    EXPECT_EQ(single.getInputFlag(), 4);
    EXPECT_EQ(single.getReturnType(), 0);
    EXPECT_EQ(single.getMaxLength(), -1);
    // The stored maximum plays no part in what the box gets.
    single.setMaxLength(2);
    // Six characters pass although the stored maximum is 2.
    single.setText("longer", 0);
    EXPECT_EQ(box->getText(), "longer");
    // A null text is ignored: the box keeps what it had.
    single.setText(nullptr, 0);
    EXPECT_EQ(std::string(single.getText()), "longer");
}
}
