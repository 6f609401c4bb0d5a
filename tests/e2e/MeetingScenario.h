#pragma once
// The walks that begin with a meeting a person records: signed in past the screens shown once,
// a meeting started from the sidebar with something said on each side of the call, ended, and
// what the store and the development service keep of it. Each scenario prints its time.
#include "e2e/SignedInSession.h"
#include "e2e/SpokenWords.h"
#include "store/AppDatabase.h"
#include "store/Database.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

namespace velto::test::e2e {

// A member of a JSON object, or null where there is none (of anything but an object too).
inline nlohmann::json member(const nlohmann::json& value, const char* key) {
    return value.is_object() && value.contains(key) ? value[key] : nlohmann::json();
}

class MeetingScenario : public SignedInSession {
protected:
    QString speechFolder;
    QString serviceRoot;
    QElapsedTimer scenario;
    QStringList timings;

    void SetUp() override {
        SignedInSession::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* tool : {"espeak-ng", "paplay"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
        speechFolder = home.filePath(QStringLiteral("speech"));
        QDir().mkpath(speechFolder);
    }
    void TearDown() override {
        if (!timings.isEmpty()) std::printf("[ timings  ] %s\n", qPrintable(timings.join(QStringLiteral("; "))));
        SignedInSession::TearDown();
    }

    void beginScenario(const QString& name) {
        step(QStringLiteral("scenario: ") + name);
        scenario.start();
    }
    void endScenario(const QString& name) {
        const qint64 ms = scenario.elapsed();
        timings << QStringLiteral("%1 %2 ms").arg(name).arg(ms);
        std::printf("[ scenario ] %s: %lld ms\n", qPrintable(name), ms);
        stop(name);
    }

    // Presses what `target` finds until `done` holds, within `timeoutMs`; whether it ever could
    // press is in `pressed`. A press is a click at the element's place, and a list laid out again
    // meanwhile (more results, a sync; a slow build shows the first sooner) may have moved the row
    // from under it: the row is then pressed again where it is.
    bool pressUntil(const atspi::Match& target, const std::function<bool()>& done, int timeoutMs, bool* pressed = nullptr) {
        bool any = false;
        QElapsedTimer since;
        const bool held = bus->waitUntil(
            [&] {
                if (done()) return true;
                if (any && since.elapsed() < 1500) return false;  // the press may still be taking effect
                if (bus->press(bus->find(target))) {
                    any = true;
                    since.start();
                }
                return false;
            },
            timeoutMs, 250);
        if (pressed) *pressed = any;
        return held;
    }

    // Signed in, past the screens shown once: the home page's capture button.
    atspi::Element startSignedIn() {
        serviceRoot = start();
        if (serviceRoot.isEmpty()) return {};
        if (!signIn()) return {};
        return passScreensUntilHome(60000);
    }

    // A sentence as a person says it, into a file.
    QString speech(const QString& name, const QString& sentence) {
        const QString file = speechFolder + QLatin1Char('/') + name + QStringLiteral(".wav");
        EXPECT_EQ(QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-s", "140", "-w", file, sentence}), 0);
        return file;
    }
    // Starts playing the file into the virtual microphone (or, without a device, on the speaker).
    static std::unique_ptr<QProcess> play(const QString& file, const QString& device = {}) {
        QStringList arguments;
        if (!device.isEmpty()) arguments << QStringLiteral("--device=") + device;
        arguments << file;
        auto player = std::make_unique<QProcess>();
        player->start(QStringLiteral("paplay"), arguments);
        player->waitForStarted(5000);
        return player;
    }
    // A line of the live page holding the sentence.
    atspi::Match liveLineHolding(const QString& sentence) const {
        atspi::Match line;
        line.where = [sentence](const atspi::Seen& seen) { return holds(seen.name, sentence); };
        line.what = QStringLiteral("a line holding \"%1\"").arg(sentence);
        return line.within(livePage());
    }
    // The texts the live page shows, its transcript's passages among them (what a miss tells).
    QStringList liveTexts() const {
        atspi::Match passage = atspi::Match::withRole(ATSPI_ROLE_STATIC);
        passage.alsoRoles = {ATSPI_ROLE_LABEL};
        QStringList texts;
        for (const atspi::Element& line : bus->findAll(passage.within(livePage())))
            if (!line.name().isEmpty()) texts << QLatin1Char('"') + line.name() + QLatin1Char('"');
        return texts;
    }
    // What a person says, on one side of the call.
    struct Said {
        QString file;
        QString device;  // empty: the speaker
        QString sentence;
    };
    // Says each sentence in turn, the microphone's first, each once the one before it has ended
    // (`meanwhile` runs while the first plays), until the live page shows a line of each; a sentence
    // not made out is said again, up to five times in all.
    // Never two sides at once: the echo canceller takes what the microphone hears while the far end
    // plays for echo it has yet to learn, and on this sound server, where no sound goes from the
    // speaker to the microphone, it does not learn otherwise. The microphone's sentence said over
    // the speaker's came out in pieces ("my brother bought a threat but"), often with fewer of its
    // words than a line must hold. Said first, it is over before anything plays on the speaker.
    bool sayUntilShown(const std::vector<Said>& sides, const std::function<void()>& meanwhile = {}) {
        std::vector<const Said*> left;
        for (const Said& side : sides) left.push_back(&side);
        std::stable_partition(left.begin(), left.end(), [](const Said* side) { return !side->device.isEmpty(); });
        // Up to five sayings. A channel silent for 20 s gives up its decoder, and a fresh decoder
        // hears its first sentence worst, so the next saying comes within that; the last waits
        // long, in case the recogniser runs behind on a loaded machine.
        constexpr int attempts = 5;
        for (int attempt = 0; attempt < attempts && !left.empty(); ++attempt) {
            for (const Said* side : left) {
                const auto player = play(side->file, side->device);
                if (meanwhile && attempt == 0 && side == left.front()) meanwhile();
                player->waitForFinished(30000);
            }
            std::vector<const Said*> missing = left;
            bus->waitUntil(
                [&] {
                    std::erase_if(missing, [&](const Said* side) {
                        // The line's text as it matched (a preview may change the moment after).
                        QString heard;
                        atspi::Match line = liveLineHolding(side->sentence);
                        line.where = [&heard, sentence = side->sentence](const atspi::Seen& seen) {
                            if (!holds(seen.name, sentence)) return false;
                            heard = seen.name;
                            return true;
                        };
                        if (!bus->find(line)) return false;
                        step(QStringLiteral("heard %1 of the %2 words of \"%3\": \"%4\"")
                                 .arg(wordsHeld(heard, side->sentence))
                                 .arg(contentWords(side->sentence).size())
                                 .arg(side->sentence, heard));
                        return true;
                    });
                    return missing.empty();
                },
                attempt == 0 ? 5000 : attempt + 1 < attempts ? 12000 : 40000, 200);
            for (const Said* side : missing) step(QStringLiteral("no line of \"%1\" yet; said again").arg(side->sentence));
            if (!missing.empty()) step(QStringLiteral("the live page shows: ") + liveTexts().join(QStringLiteral(" | ")));
            left = missing;
        }
        return left.empty();
    }

    // Starts a meeting from the sidebar; its End button once it records.
    atspi::Element startMeeting(const atspi::Element& capture) {
        if (!bus->press(capture)) return {};
        const atspi::Element end =
            bus->waitFor(atspi::Match::button(text("mac.meeting.live.end")).within(livePage()), 40000);
        if (end) step(QStringLiteral("recording"));
        return end;
    }

    // The stored meeting's page (its back button), which takes the live page's place once stored.
    static atspi::Match backButton() {
        atspi::Match back = atspi::Match::withRole(ATSPI_ROLE_PUSH_BUTTON);
        const QString backTo = core::strings::format("mac.shell.back.accessibility", {QString()});
        back.where = [backTo](const atspi::Seen& seen) { return seen.name.startsWith(backTo); };
        back.what = QStringLiteral("the stored meeting's page");
        return back;
    }

    // What the development service keeps, as it saved it last (a moment after each change).
    nlohmann::json serviceState() const {
        QFile file(homePath() + QStringLiteral("/.local/share/Velto/dev-service/state.json"));
        if (!file.open(QIODevice::ReadOnly)) return nlohmann::json::object();
        auto parsed = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        return parsed.is_object() && parsed.contains("state") && parsed["state"].is_object() ? parsed["state"]
                                                                                               : nlohmann::json::object();
    }

    // The local database, as Velto keeps it.
    std::unique_ptr<store::Database> database() const {
        return std::make_unique<store::Database>(homePath() + QStringLiteral("/.local/share/Velto/") +
                                                 QString::fromLatin1(store::AppDatabase::kFileName));
    }
};

}  // namespace velto::test::e2e
