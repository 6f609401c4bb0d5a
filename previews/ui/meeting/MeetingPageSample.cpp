#include "ui/meeting/MeetingPageSample.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <nlohmann/json.hpp>

namespace velto::ui::meeting {

using store::model::AudioChannel;
using store::model::MeetingKind;
using store::model::MeetingNote;
using store::model::MeetingTranscript;
using store::model::NoteTemplateSummary;
using store::model::SpeakerID;
using store::model::StoredMeeting;
using store::model::TranscriptSegment;

namespace {

struct DemoMeeting {
    QString title = QStringLiteral("Roadmap review");
    QDateTime startedAt = QDateTime(QDate(2026, 12, 14), QTime(15, 0), QTimeZone::utc());
    int seconds = 2700;
    std::vector<std::pair<double, QString>> lines;
    QString ownerName = QStringLiteral("Sam Lee");
};

// The first demo meeting of the development service's seed, with its lines.
DemoMeeting demoMeeting() {
    DemoMeeting demo;
    QFile file(QStringLiteral(VELTO_DEV_SEED));
    if (!file.open(QIODevice::ReadOnly)) return demo;
    const auto seed = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (!seed.is_object() || !seed.contains("workspace_meetings") || seed["workspace_meetings"].empty()) return demo;
    const auto& m = seed["workspace_meetings"][0];
    demo.title = QString::fromStdString(m.value("title", demo.title.toStdString()));
    demo.startedAt = QDateTime::fromString(QString::fromStdString(m.value("started_at", std::string())), Qt::ISODate);
    demo.seconds = m.value("duration_seconds", demo.seconds);
    demo.ownerName = QString::fromStdString(m.value("owner_name", demo.ownerName.toStdString()));
    if (m.contains("segments"))
        for (const auto& s : m["segments"])
            demo.lines.emplace_back(s.value("start_ms", 0) / 1000.0, QString::fromStdString(s.value("text", std::string())));
    return demo;
}

TranscriptSegment sampleLine(double start, const QString& text, const QString& speaker) {
    TranscriptSegment s;
    s.id = QUuid::createUuid();
    s.start = start;
    s.end = start + 4;
    s.text = text;
    s.channel = speaker == u"me" ? AudioChannel::microphone : AudioChannel::system;
    s.speaker = SpeakerID{speaker};
    return s;
}

}  // namespace

MeetingPageSample::MeetingPageSample(QObject* parent) : QObject(parent) {
    connect(this, &MeetingPageSample::kindChanged, this, [this] {
        model_.reset();
        emit modelChanged();
    });
}

MeetingPageSample::~MeetingPageSample() = default;

MeetingDetailModel* MeetingPageSample::model() {
    if (!model_) build();
    return model_.get();
}

void MeetingPageSample::finishRecording() {
    services_.state = RecorderState::idle();
    services_.finished = id_;
    emit services_.recorderChanged();
    emit services_.lastFinishedChanged();
}

void MeetingPageSample::build() {
    const DemoMeeting demo = demoMeeting();
    id_ = QUuid::createUuid();
    StoredMeeting meeting;
    meeting.id = id_;
    meeting.title = demo.title;
    meeting.startedAt = demo.startedAt;
    meeting.endedAt = demo.startedAt.addSecs(demo.seconds);
    const bool voice = kind_ == u"voice";
    if (voice) {
        meeting.kind = MeetingKind::voiceNote;
        meeting.title.reset();
        meeting.endedAt = demo.startedAt.addSecs(95);
    }
    services_.stored = {{id_, meeting}};

    MeetingTranscript transcript;
    transcript.speakers = {{QStringLiteral("s_sam"), demo.ownerName, std::nullopt}};
    double at = 0;
    for (const auto& [start, text] : demo.lines) {
        at = start;
        transcript.segments.push_back(sampleLine(start, text, QStringLiteral("s_sam")));
        transcript.segments.push_back(sampleLine(start + 5, QStringLiteral("Agreed. I'll bring the numbers we have so far."), QStringLiteral("me")));
        transcript.segments.push_back(sampleLine(start + 10, QStringLiteral("Good, then we decide on Thursday."), QStringLiteral("s_sam")));
    }
    if (voice) transcript.segments = {sampleLine(1, QStringLiteral("Remember to send the budget proposal to Contoso by Friday."), QStringLiteral("me"))};
    MeetingContent content;
    content.transcript = transcript;

    if (kind_ == u"notes" || kind_ == u"transcript" || kind_ == u"cloud" || kind_ == u"offline") {
        MeetingNote note;
        note.overview = QStringLiteral("The team went through the budget for the next two quarters and moved the mobile "
                                       "roadmap review to next week.");
        note.generatedAt = meeting.endedAt;
        // Written with the development service's general template.
        note.templateSummary = NoteTemplateSummary{QStringLiteral("tpl_general"), QStringLiteral("General"),
                                                   QStringLiteral("📝"), QStringLiteral("gray"), QStringLiteral("general"), false};
        auto item = [](MeetingNote::Kind kind, const char* text) {
            MeetingNote::Item i;
            i.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            i.kind = kind;
            i.text = QString::fromUtf8(text);
            i.evidenceIds = {QStringLiteral("seg")};
            return i;
        };
        auto numbers = item(MeetingNote::Kind::actionItem, "Dana brings the current numbers on Thursday.");
        numbers.ownerName = QStringLiteral("Dana Demo");
        numbers.dueAt = meeting.endedAt.addDays(2);
        auto room = item(MeetingNote::Kind::actionItem, "Book the room for the roadmap review.");
        room.ownerName = QStringLiteral("Me");
        room.completedAt = meeting.endedAt;
        auto mine = item(MeetingNote::Kind::keyPoint, "Check the travel budget with finance.");
        mine.evidenceIds.clear();  // added by the user
        note.items = {item(MeetingNote::Kind::keyPoint, "The budget for the next two quarters is on track."),
                      item(MeetingNote::Kind::decision, "The mobile roadmap review moves to next week."),
                      numbers, room,
                      item(MeetingNote::Kind::openQuestion, "Does the mobile team need another designer?"),
                      mine};
        note.followUpMessage = QStringLiteral("Thanks, all. Dana sends the numbers on Thursday and we pick the roadmap up next week.");
        content.note = note;
        const QString picture = dir_.filePath(QStringLiteral("slide.png"));
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(QColor(QStringLiteral("#dfe7f5")));
        QPainter painter(&image);
        painter.fillRect(40, 40, 560, 60, QColor(QStringLiteral("#5b7cc4")));
        painter.fillRect(40, 140, 360, 24, QColor(QStringLiteral("#9fb3de")));
        painter.fillRect(40, 190, 420, 24, QColor(QStringLiteral("#9fb3de")));
        painter.end();
        image.save(picture);
        store::annotations::MeetingScreenshot shot;
        shot.id = QUuid::createUuid();
        shot.at = at + 12;
        shot.fileURL = QUrl::fromLocalFile(picture);
        shot.takenAt = meeting.startedAt.addSecs(qint64(shot.at));
        content.screenshots = {shot};
        store::annotations::PersonalNote personal;
        personal.id = QUuid::createUuid();
        personal.at = at + 14;
        personal.text = QStringLiteral("Ask Sam for the slide deck.");
        content.personalNotes = {personal};
    }
    services_.content = {{id_, content}};

    services_.cloud.clear();
    services_.remoteIds.clear();
    services_.online = true;
    services_.finishing.reset();
    services_.state = RecorderState::idle();
    if (kind_ == u"cloud" || kind_ == u"offline") {
        services_.cloud.insert(id_);
        services_.remoteIds[id_] = QStringLiteral("wmt_3");
        api::WorkspaceMeeting copy;
        copy.id = QStringLiteral("wmt_3");
        copy.title = demo.title;
        for (const char* key : {"rename", "delete", "file", "share", "write_notes", "edit_notes", "correct"})
            copy.actions[QString::fromLatin1(key)].available = true;
        services_.workspace[copy.id] = copy;
        services_.service[copy.id] = copy;
        services_.online = kind_ != u"offline";
    }
    if (kind_ == u"finishing") {
        services_.finishing = meeting;
        services_.state = RecorderState::finishing();
        // What the service has written of the note so far.
        services_.writer.setPreview(id_, api::NotePreview{QStringLiteral("The team went through the budget for the next two quarters."),
                                                          {{QStringLiteral("The budget is on track."), QStringLiteral("Budget")},
                                                           {QStringLiteral("Travel needs a second look."), QStringLiteral("Budget")},
                                                           {QStringLiteral("The roadmap review moves to next week."), QStringLiteral("Roadmap")},
                                                           {QStringLiteral("Dana brings the numbers."), std::nullopt}}});
    }

    MeetingCard card = makeHomeCard(meeting, std::nullopt, {demo.ownerName, QStringLiteral("Dana Demo")},
                                       CardClock{QDateTime(QDate(2026, 12, 16), QTime(9, 30), QTimeZone::utc()),
                                                 QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()});
    std::optional<MeetingFocus> focus;
    if (kind_ == u"transcript") focus = MeetingFocus{MeetingFocus::Kind::transcript, referenceText(transcript.segments.front().id)};
    model_ = std::make_unique<MeetingDetailModel>(&services_, card, focus);
    model_->setLandingClearDelay(600000);
}

QStringList MeetingPageSample::filings() const {
    QStringList out;
    for (const auto& [folderId, filed] : services_.filings) out << folderId + (filed ? QStringLiteral(":true") : QStringLiteral(":false"));
    return out;
}

}  // namespace velto::ui::meeting
