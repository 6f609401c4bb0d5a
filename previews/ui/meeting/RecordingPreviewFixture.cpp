#include "ui/meeting/RecordingPreviewFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <utility>

namespace velto::ui::meeting {

namespace {

// A player that stays where it is put.
class StillPlayer final : public platform::playback::TrackPlayer {
public:
    void play(float) override {}
    void pause() override {}
    void setRate(float) override {}
    [[nodiscard]] double currentTime() const override { return time_; }
    void seek(double seconds, std::function<void(bool)> done) override {
        time_ = seconds;
        if (done) done(true);
    }
    [[nodiscard]] bool failed() const override { return false; }
    [[nodiscard]] std::optional<QString> error() const override { return std::nullopt; }

private:
    double time_ = 0;
};

class StillPlayers final : public platform::playback::TrackPlayerFactory {
public:
    std::unique_ptr<platform::playback::TrackPlayer> create(const QString&) override {
        return std::make_unique<StillPlayer>();
    }
};

class CountingLocations final : public platform::files::FileLocations {
public:
    bool showItems(const QStringList&) override {
        ++shown;
        return true;
    }
    QCoro::Task<std::optional<QString>> chooseSaveFile(platform::files::SaveRequest) override {
        ++saved;
        co_return std::exchange(answer, std::nullopt);
    }
    int shown = 0;
    int saved = 0;
    std::optional<QString> answer;
};

}  // namespace

struct RecordingFixture::Parts {
    StillPlayers players;
    CountingLocations locations;
    QTemporaryDir folder;
    std::map<QString, double> durations;
    QUuid meetingId = QUuid::fromString(QStringLiteral("{5c3e8f7a-1d2b-4c6e-9f80-1a2b3c4d5e6f}"));
};

RecordingFixture::RecordingFixture(QObject* parent) : QObject(parent), parts_(std::make_unique<Parts>()) {
    playback_ = new RecordingStripPlayback(this);
    playback_->setPlayerFactory(&parts_->players);
    playback_->setDurationProbe([parts = parts_.get()](const QString& path) {
        auto found = parts->durations.find(path);
        if (found == parts->durations.end()) throw std::runtime_error("unreadable");
        return found->second;
    });
    section_ = new RecordingSectionModel(this);
    section_->setPlayback(playback_);
    section_->setFileLocations(&parts_->locations);
    uploadLine_ = new RecordingUploadLine(this);
    uploadLine_->showStatus(std::nullopt);
}

RecordingFixture::~RecordingFixture() = default;

int RecordingFixture::savedCount() const { return parts_->locations.saved; }
int RecordingFixture::shownCount() const { return parts_->locations.shown; }

void RecordingFixture::loadTracks(const QVariantList& durations, bool files) {
    std::vector<uploads::MeetingRecordingTake> takes;
    double start = 0;
    for (int i = 0; i < durations.size(); ++i) {
        uploads::MeetingRecordingTake take;
        take.id = QUuid::createUuid();
        take.meetingId = parts_->meetingId;
        take.start = start;
        take.end = start + durations[i].toDouble();
        take.microphoneAudioFile = QDir(parts_->folder.path()).filePath(QStringLiteral("take-%1.m4a").arg(i));
        if (files) {
            QFile file(take.microphoneAudioFile);
            if (file.open(QIODevice::WriteOnly)) file.write("audio");
        }
        if (durations[i].toDouble() >= 0) parts_->durations[take.microphoneAudioFile] = durations[i].toDouble();
        else take.end = start + 10;
        start = take.end + 30;
        takes.push_back(take);
    }
    section_->setMeeting(parts_->meetingId, takes);
    playback_->load(takes, {});
}

void RecordingFixture::failNextSave() {
    parts_->locations.answer = QDir(parts_->folder.path()).filePath(QStringLiteral("missing/folder/Saved.m4a"));
}

void RecordingFixture::loadPreparing() {
    uploads::MeetingRecordingTake take;
    take.id = QUuid::createUuid();
    take.meetingId = parts_->meetingId;
    take.end = 60;
    take.microphoneAudioFile = QDir(parts_->folder.path()).filePath(QStringLiteral("mic.m4a"));
    take.systemAudioFile = QDir(parts_->folder.path()).filePath(QStringLiteral("system.m4a"));
    section_->setMeeting(parts_->meetingId, {take});
    playback_->load({take}, {});
}

void RecordingFixture::loadUnreadable() {
    uploads::MeetingRecordingTake take;
    take.id = QUuid::createUuid();
    take.meetingId = parts_->meetingId;
    take.end = 60;
    take.microphoneAudioFile = QDir(parts_->folder.path()).filePath(QStringLiteral("unreadable.m4a"));
    section_->setMeeting(parts_->meetingId, {take});
    playback_->load({take}, {});
}

void RecordingFixture::setPosition(double seconds) { playback_->seek(seconds, false); }

void RecordingFixture::setSamples(const QVariantList& samples) {
    std::vector<double> values;
    for (const auto& v : samples) values.push_back(v.toDouble());
    playback_->showWaveform(std::move(values));
}

void RecordingFixture::showUpload(const QString& kind, const QString& reason) {
    using S = uploads::RecordingUploadStatus;
    if (kind == QLatin1String("uploading")) uploadLine_->showStatus(S{S::Uploading{}});
    else if (kind == QLatin1String("waitingForConnection")) uploadLine_->showStatus(S{S::WaitingForConnection{}});
    else if (kind == QLatin1String("waitingToRetry")) uploadLine_->showStatus(S{S::WaitingToRetry{}});
    else if (kind == QLatin1String("failed")) uploadLine_->showStatus(S{S::Failed{reason}});
    else uploadLine_->showStatus(std::nullopt);
}

}  // namespace velto::ui::meeting
