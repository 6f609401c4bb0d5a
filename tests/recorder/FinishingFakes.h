#pragma once
// A scriptable stand-in for the store's side of finishing a meeting: the notebook, the audio takes
// and the hand-offs after a stop. It keeps the order of what it was asked in `calls`.
#include "RecorderFakes.h"

#include <QDir>
#include <QFile>

namespace velto::recorder::testing {

class FakeFinishing final : public RecorderFinishing {
public:
    explicit FakeFinishing(QString root) : root_(std::move(root)) {}

    std::optional<QString> notebookFailure;
    std::optional<QString> discardFailure;
    std::optional<QString> insertFailure;
    std::optional<QString> sealFailure;  // the next seal throws it
    int sealDelayMs = 0;                 // every seal waits this long first
    int notebookDelayMs = 0;
    std::vector<std::pair<QString, QUuid>> notebooks;
    std::vector<QUuid> discarded;
    std::vector<RecorderTake> inserted;
    std::vector<RecorderTake> deleted;
    std::vector<std::pair<QUuid, double>> sealed;
    QStringList calls;

    QCoro::Task<void> finalizeNotebook(QString text, QUuid meetingId) override {
        calls << QStringLiteral("notebook");
        if (notebookDelayMs > 0) {
            auto pause = sleepFor(notebookDelayMs);
            co_await pause;
        }
        if (notebookFailure) throw RecorderLibraryError(*notebookFailure);
        notebooks.emplace_back(text, meetingId);
        co_return;
    }
    QCoro::Task<void> discardAbandonedQuickThought(QUuid meetingId) override {
        calls << QStringLiteral("discard");
        if (discardFailure) throw std::runtime_error(discardFailure->toStdString());
        discarded.push_back(meetingId);
        co_return;
    }
    QString recordingsFolder(const QUuid& meetingId) override {
        return QDir(root_).filePath(QStringLiteral("Recordings/") + meetingId.toString(QUuid::WithoutBraces).toUpper());
    }
    void insertRecordingTake(const RecorderTake& take) override {
        if (insertFailure) throw std::runtime_error(insertFailure->toStdString());
        inserted.push_back(take);
    }
    // Like the store: the row and every file of the take, working files included.
    void deleteRecordingTake(const RecorderTake& take) override {
        deleted.push_back(take);
        for (const auto& file : {std::optional<QString>(take.microphoneAudioFile), take.systemAudioFile}) {
            if (!file) continue;
            QFile::remove(*file);
            QFile::remove(audio::RecordingTrack::aacLocation(*file));
        }
    }
    QCoro::Task<void> sealRecordingTake(QUuid takeId, double end) override {
        if (sealDelayMs > 0) {
            auto pause = sleepFor(sealDelayMs);
            co_await pause;
        }
        if (auto failure = std::exchange(sealFailure, std::nullopt)) throw std::runtime_error(failure->toStdString());
        calls << QStringLiteral("seal");
        sealed.emplace_back(takeId, end);
    }
    QCoro::Task<void> uploadMeeting(QUuid) override {
        calls << QStringLiteral("upload meeting");
        if (uploadDelayMs > 0) {
            auto pause = sleepFor(uploadDelayMs);
            co_await pause;
        }
        calls << QStringLiteral("meeting uploaded");
    }
    int uploadDelayMs = 0;
    QCoro::Task<void> mixPendingTakes(QUuid meetingId) override {
        calls << QStringLiteral("mix");
        mixed.push_back(meetingId);
        co_return;
    }
    QCoro::Task<void> uploadPendingRecordings(QUuid meetingId, bool force) override {
        calls << (force ? QStringLiteral("recordings forced") : QStringLiteral("recordings"));
        recordings.push_back(meetingId);
        co_return;
    }
    QCoro::Task<void> uploadPendingDiagnostics() override {
        calls << QStringLiteral("diagnostics");
        co_return;
    }
    QCoro::Task<void> reportMeetingTimes() override {
        calls << QStringLiteral("meeting times");
        co_return;
    }
    std::vector<QUuid> mixed;
    std::vector<QUuid> recordings;

private:
    QString root_;
};

}  // namespace velto::recorder::testing
