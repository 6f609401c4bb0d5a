#include "ui/transcript/CorrectionSample.h"

#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "core/EventWait.h"
#include "core/Ids.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/FakeVeltoService.h"
#include "store/AppDatabase.h"
#include "store/Database.h"
#include "store/MeetingLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <qcoro/qcorotask.h>

namespace velto::ui::transcript {

using store::model::AudioChannel;
using store::model::MeetingSpeaker;
using store::model::MeetingTranscript;
using store::model::SpeakerID;
using store::model::TranscriptSegment;

CorrectionSample::CorrectionSample(QObject* parent) : QObject(parent) {}

CorrectionSample::~CorrectionSample() {
    // The models go before the store they call.
    picker_.reset();
    line_.reset();
    passage_.reset();
}

CorrectablePassageModel* CorrectionSample::passage() {
    build();
    return passage_.get();
}

CorrectableLineModel* CorrectionSample::line() {
    build();
    return line_.get();
}

PeoplePickerModel* CorrectionSample::picker() {
    build();
    return picker_.get();
}

int CorrectionSample::heldRequests() const { return held_; }

void CorrectionSample::append(const QString& entry) {
    log_.push_back(entry);
    emit logChanged();
}

// Built on first use, from the properties as they stand then.
void CorrectionSample::build() {
    if (passage_) return;
    preferences_ = std::make_unique<core::Preferences>();
    database_ = store::AppDatabase::open(dir_.filePath(QStringLiteral("sample.sqlite")));
    library_ = std::make_unique<store::MeetingLibrary>(database_, nullptr, preferences_.get());
    library_->setOwnerId(QStringLiteral("sample-user"));

    // The fake service, signed in, holding the meeting's line and speaker requests far longer than
    // any preview or test lasts, until answerService() answers them with the service's failure.
    service_ = std::make_unique<fakes::FakeVeltoService>();
    service_->listen();
    const fakes::FakeTokens tokens = service_->issueTokens(service_->addUser(QStringLiteral("sample@example.com")).id);
    for (const char* path : {"meetings/{id}/segments", "meetings/{id}/segments/{line}", "meetings/{id}/speakers",
                             "meetings/{id}/speakers/{speaker}"})
        service_->http().script("*", service_->v1(QString::fromLatin1(path)),
                                [](const fakes::HttpRequest&) {
                                    return fakes::HttpResponse::error(503, QStringLiteral("unavailable"), QStringLiteral("Try again later"))
                                        .after(24 * 60 * 60 * 1000);
                                }, -1);
    connect(&service_->http(), &fakes::FakeHttpServer::requestReceived, this, [this]() {
        ++held_;
        emit heldRequestsChanged();
    });
    client_ = std::make_shared<api::VeltoClient>(
        service_->rootUrl(), std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{tokens.accessToken, tokens.refreshToken}),
        api::VeltoClient::sharedSession(), std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("sample-key")),
        QStringLiteral("en"));
    corrections_ = std::make_unique<TranscriptCorrections>(*library_, *client_);

    meeting_.id = core::ids::newUuid();
    meeting_.title = QStringLiteral("Roadmap review");
    meeting_.startedAt = QDateTime::fromString(QStringLiteral("2026-03-04T09:00:00Z"), Qt::ISODate);
    meeting_.endedAt = meeting_.startedAt.addSecs(1800);
    meeting_.transcriberId = QStringLiteral("whisper");

    std::vector<MeetingSpeaker> speakers{{QStringLiteral("s1"), QStringLiteral("Speaker 1"), std::nullopt},
                                         {QStringLiteral("p-priya"), QStringLiteral("Priya Raman"), QStringLiteral("per_7")}};
    SpeakerID who{QStringLiteral("s1")};
    AudioChannel channel = AudioChannel::room;
    if (speaker_ == u"me") {
        who = SpeakerID::me();
        channel = AudioChannel::microphone;
    } else if (speaker_ == u"named") {
        who = SpeakerID{QStringLiteral("p-priya")};
        channel = AudioChannel::system;
    }
    const char* texts[] = {"Let's start with the launch dates for the spring release.",
                           "The design review moved to Thursday, so engineering gets two more days.",
                           "I'll send the updated plan to everyone after this call."};
    const double starts[] = {64.5, 71.2, 79.8};
    std::vector<TranscriptSegment> segments;
    for (int i = 0; i < 3; ++i) {
        TranscriptSegment s;
        s.id = core::ids::newUuid();
        s.start = starts[i];
        s.end = starts[i] + 6;
        s.text = QString::fromUtf8(texts[i]);
        s.channel = channel;
        if (who.rawValue != u"me") s.speaker = who;
        segments.push_back(s);
        lineIds_.push_back(s.id);
    }
    QCoro::waitFor(library_->completeMeeting(meeting_, segments, speakers));
    const QString meetingId = core::ids::upper(meeting_.id);
    const QString second = core::ids::upper(lineIds_[1]);
    const bool edited = edited_, synced = synced_;
    database_->queue().write([&](store::Database& db) {
        if (edited)
            db.execute("UPDATE transcript_segments SET original_text = 'The design review moved to Thursday.', "
                       "edited_at = '2026-03-04 10:00:00.000' WHERE id = ?",
                       second);
        if (synced)
            db.execute("UPDATE meetings SET mode = 'cloud', remote_id = 'mtg_sample', synced_at = updated_at WHERE id = ?",
                       meetingId);
    });
    if (auto stored = library_->storedMeeting(meeting_.id)) meeting_ = *stored;

    CorrectionServices services;
    services.corrections = corrections_.get();
    services.library = library_.get();
    services.client = nullptr;  // the picker's lists come from fillPicker
    services.can = [](const QString&) { return true; };
    services.copy = [this](const QString& text) { append(QStringLiteral("copy:") + text); };

    passage_ = std::make_unique<CorrectablePassageModel>(passageInputs(), services);
    connect(passage_.get(), &CorrectionViewModel::changed, this, [this]() {
        append(QStringLiteral("changed"));
        reload();
    });
    const auto inputs = passageInputs();
    line_ = std::make_unique<CorrectableLineModel>(
        CorrectableLineInputs{inputs.meeting, inputs.segments.front(), inputs.transcript, lineTime(inputs.segments.front().start),
                              inputs.play(inputs.segments.front()), false},
        services);
    connect(line_.get(), &CorrectionViewModel::changed, this, [this]() {
        append(QStringLiteral("changed"));
        reload();
    });
    picker_ = std::make_unique<PeoplePickerModel>(meeting_, PickerPurpose::speaker(QStringLiteral("s1"), QStringLiteral("Speaker 1")),
                                                  services, [this](api::DirectoryPerson person) -> QCoro::Task<> {
                                                      append(QStringLiteral("pick:") + person.displayName);
                                                      co_return;
                                                  });
    // Built inside the first property read: the values only appear, so nothing is announced.
}

CorrectablePassageInputs CorrectionSample::passageInputs() const {
    const MeetingTranscript transcript = library_->transcript(meeting_.id);
    CorrectablePassageInputs inputs;
    inputs.meeting = meeting_;
    inputs.transcript = transcript;
    inputs.segments = transcript.segments;
    inputs.canCorrect = canCorrect_;
    const QString playable = playable_;
    const std::vector<QUuid> ids = lineIds_;
    auto* self = const_cast<CorrectionSample*>(this);
    inputs.play = [self, playable, ids](const TranscriptSegment& s) -> std::function<void()> {
        const auto at = std::find(ids.begin(), ids.end(), s.id) - ids.begin();
        if (playable == u"none" || (playable == u"third" && at != 2)) return {};
        return [self, at]() { self->append(QStringLiteral("play:%1").arg(at)); };
    };
    return inputs;
}

void CorrectionSample::reload() {
    const auto inputs = passageInputs();
    passage_->setInputs(inputs);
    for (const auto& s : inputs.segments)
        if (s.id == line_->inputs().segment.id) {
            auto lineInputs = line_->inputs();
            lineInputs.segment = s;
            lineInputs.transcript = inputs.transcript;
            lineInputs.meeting = inputs.meeting;
            line_->setInputs(lineInputs);
        }
}

void CorrectionSample::answerService() {
    // Each held request is answered now, with a failure; those asked later wait as before.
    service_->http().answerDelayedNow();
    held_ = 0;
    emit heldRequestsChanged();
}

void CorrectionSample::failSpeakerChange() {
    build();
    const auto& items = passage_->speakerMenu()->items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].choice && items[i].choice->kind() == SpeakerChoice::Kind::others) passage_->speakerMenu()->activate(int(i));
    QElapsedTimer timer;
    timer.start();
    core::waitForEvents([this] { return held_ > 0 || !passage_->isSaving(); }, 5000);
    answerService();
    core::waitForEvents([this] { return !passage_->isSaving(); }, int(std::max<qint64>(0, 5000 - timer.elapsed())));
}

void CorrectionSample::fillPicker(bool withFailure) {
    build();
    using Attendee = detection::calendar::CalendarEvent::Attendee;
    picker_->preset({Attendee{QStringLiteral("Jonas Berg"), QStringLiteral("jonas@example.com"), false},
                     Attendee{std::nullopt, QStringLiteral("mia.chen@example.com"), false}},
                    {api::DirectoryPerson{QStringLiteral("per_7"), QStringLiteral("Priya Raman"), QStringLiteral("priya@example.com")},
                     api::DirectoryPerson{QStringLiteral("per_9"), QStringLiteral("Sam Okafor"), std::nullopt}});
    if (withFailure) picker_->setFailureForPreview(core::strings::text("mac.transcript.picker.offline"));
}

QString CorrectionSample::storedText(int index) const {
    const auto transcript = library_->transcript(meeting_.id);
    for (const auto& s : transcript.segments)
        if (index >= 0 && index < static_cast<int>(lineIds_.size()) && s.id == lineIds_[static_cast<size_t>(index)]) return s.text;
    return {};
}

QString CorrectionSample::storedSpeaker(int index) const {
    const auto transcript = library_->transcript(meeting_.id);
    for (const auto& s : transcript.segments)
        if (index >= 0 && index < static_cast<int>(lineIds_.size()) && s.id == lineIds_[static_cast<size_t>(index)])
            return s.speakerKey(transcript.speakers);
    return {};
}

}  // namespace velto::ui::transcript
