#pragma once
// The quit's end of the process clock's sleeps (Clock::system()).

namespace velto::core {

// What a sleep of the process's clock throws when the quit ends it (endSleeps). Deliberately not a
// std::exception: the handlers that take a failed step for the service's or the store's let it
// through, and the loop or wait asleep unwinds and ends.
struct SleepEnded {};

// At the quit, once the event loop has ended: every sleep of the process's clock still pending on
// the calling thread throws SleepEnded, so that the loops and waits asleep in it end and their
// coroutines are freed. A sleep that starts on that thread afterwards never ends (a loop that
// swallowed the end cannot spin). Returns how many sleeps it ended.
int endSleeps();

}  // namespace velto::core
