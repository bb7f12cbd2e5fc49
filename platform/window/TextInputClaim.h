#pragma once

namespace Platform
{
// One wanter's claim on SDL's text input: a game text field being typed into, the typing dialog,
// the developer GUI while one of its fields is active. Text input (and with it an input method's
// compositions) is on while any claim is taken and off otherwise, so that with an input method in
// a composing mode the game's keys reach the game. Each wanter holds a claim of its own: one
// releasing its claim leaves the others' on. Main thread only.
class TextInputClaim
{
public:
    TextInputClaim() = default;
    ~TextInputClaim() { release(); }
    TextInputClaim(const TextInputClaim&) = delete;
    TextInputClaim& operator=(const TextInputClaim&) = delete;

    // Again is harmless.
    void take();
    void release();
    void hold(bool wanted) { wanted ? take() : release(); }
    bool isTaken() const { return m_bTaken; }

    static bool anyTaken();
    // SDL turns text input on as its video starts: this sets it to what the claims want.
    static void apply();

private:
    bool m_bTaken = false;
};
}
