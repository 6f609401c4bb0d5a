#pragma once
// A screen reader's hold on the applications of the desktop, as Orca keeps it: it listens to the
// events a screen reader listens to (focus, windows, states, children, names, texts), reads the
// source of each as it arrives (its name, role and states) and keeps a reference to every source
// it saw. The application's accessibility bridge then sends these events and answers for the
// objects it described, also while it quits. Events arrive while the test's event loop runs (the
// driver's waits run it). Needs a Driver made first (it sets up the accessibility library).
#include <QString>
#include <QStringList>
#include <memory>

namespace velto::test::atspi {

class Listener {
public:
    Listener();
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Events received so far, and sources held.
    [[nodiscard]] int events() const;
    [[nodiscard]] int held() const;
    // The last events, one line each (type, and the source's role and name).
    [[nodiscard]] QStringList lastEvents(int count = 20) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velto::test::atspi
