#include "ui/meeting/MeetingSamples.h"

#include "ui/meeting/ShareStandIns.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace velto::ui::meeting {

using store::model::StoredMeeting;

namespace {
StoredMeeting sampleMeeting(bool published) {
    StoredMeeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.title = QStringLiteral("Quarterly planning");
    meeting.startedAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
    meeting.endedAt = QDateTime::currentDateTimeUtc();
    if (published) meeting.remoteId = QStringLiteral("mtg_sample");
    return meeting;
}

api::MeetingShareLink sampleLink(const QString& status) {
    api::MeetingShareLink link;
    link.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    link.scope = ShareScope::transcript;
    link.status = status;
    link.url = QUrl(QStringLiteral("http://127.0.0.1/s/") + link.id);
    return link;
}
}  // namespace

MeetingSamples::MeetingSamples(QObject* parent) : QObject(parent) {}

ShareControlModel* MeetingSamples::shareControl(const QString& kind) {
    auto* control = new ShareControlModel(this);
    auto* sharing = new StandInMeetingSharing(control);
    auto* targets = new StandInPostingTargets;
    connect(control, &QObject::destroyed, [targets] { delete targets; });
    sharing->cloud = kind != QLatin1String("local");
    const StoredMeeting meeting = sampleMeeting(kind != QLatin1String("unpublished"));
    if (kind == QLatin1String("cloud-note")) {
        targets->any = true;
        control->setHasNote(true);
        sharing->serviceLinks = QList<api::MeetingShareLink>{sampleLink(QStringLiteral("active")),
                                                             sampleLink(QStringLiteral("active")),
                                                             sampleLink(QStringLiteral("revoked"))};
    }
    if (kind == QLatin1String("limited")) {
        accounts::model::PolicyFeature refused;
        refused.available = false;
        refused.message = QStringLiteral("Your workspace doesn't allow share links.");
        control->setAccess(accounts::MeetingAccess::cloud({{QStringLiteral("share"), refused}}));
    }
    if (kind == QLatin1String("copied")) sharing->copiedScope = ShareScope::transcript;
    if (kind == QLatin1String("busy")) sharing->isBusy = true;
    control->setSharing(sharing);
    control->setPostingTargets(targets);
    control->setMeeting(meeting);
    return control;
}

void MeetingSamples::failSharing(ShareControlModel* control, const QString& text) {
    if (!control) return;
    if (auto* sharing = control->findChild<StandInMeetingSharing*>()) sharing->set([&](auto& s) { s.failureText = text; });
}

void MeetingSamples::shareFilesUnshown(ShareControlModel* control, const QString& path) {
    if (!control) return;
    if (auto* sharing = control->findChild<StandInMeetingSharing*>()) sharing->writesUnshown = path;
}

int MeetingSamples::fileShares(ShareControlModel* control) const {
    auto* sharing = control ? control->findChild<StandInMeetingSharing*>() : nullptr;
    return sharing ? sharing->fileShares : 0;
}

ExportMenuModel* MeetingSamples::exportMenu(bool hasNote) {
    auto* menu = new ExportMenuModel(this);
    auto* exporter = new StandInMeetingExporter(menu);
    menu->setExporter(exporter);
    menu->setMeeting(sampleMeeting(true));
    menu->setHasNote(hasNote);
    return menu;
}

void MeetingSamples::failExports(ExportMenuModel* menu, const QString& text) {
    if (auto* exporter = menu ? menu->findChild<StandInMeetingExporter*>() : nullptr) exporter->failWith = text;
}

void MeetingSamples::writeExports(ExportMenuModel* menu, const QString& path) {
    if (!menu) return;
    if (auto* exporter = menu->findChild<StandInMeetingExporter*>()) exporter->writes = path;
    menu->setShowFiles([](const QStringList&) { return false; });
}

int MeetingSamples::exportCount(ExportMenuModel* menu) const {
    auto* exporter = menu ? menu->findChild<StandInMeetingExporter*>() : nullptr;
    return exporter ? static_cast<int>(exporter->exports.size()) : 0;
}

QString MeetingSamples::writePicture(int width, int height, const QString& color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(color));
    QPainter painter(&image);
    painter.fillRect(QRect(width / 8, height / 6, width / 2, height / 3), QColor(255, 255, 255, 200));
    painter.fillRect(QRect(width / 8, height * 7 / 12, width * 3 / 4, height / 12), QColor(255, 255, 255, 140));
    painter.end();
    const QString path = folder_.filePath(QStringLiteral("shot-%1.png").arg(++files_));
    return image.save(path, "PNG") ? path : QString();
}

QString MeetingSamples::writeFile(const QByteArray& bytes) {
    const QString path = folder_.filePath(QStringLiteral("file-%1.png").arg(++files_));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return path;
}

bool MeetingSamples::removeFile(const QString& path) { return QFile::remove(path); }

ScreenshotListModel* MeetingSamples::screenshots() {
    auto* list = new ScreenshotListModel(this);
    list->append(writePicture(1600, 1000, QStringLiteral("#3b6fd8")), 75, false, {});
    list->append(writePicture(1440, 900, QStringLiteral("#2e9b7c")), 812, true, {});
    list->append(writePicture(1280, 800, QStringLiteral("#c2603a")), 3725, false, QStringLiteral("refused"));
    return list;
}

DeleteMeetingModel* MeetingSamples::deleteDialog(bool cloud, bool serverCopy, int screenshots, bool recording) {
    auto* model = new DeleteMeetingModel(this);
    store::MeetingLibrary::DeletionSummary summary;
    summary.isCloud = cloud;
    summary.hasServerCopy = serverCopy;
    summary.screenshotCount = screenshots;
    if (screenshots > 0) summary.screenshotFolder = QStringLiteral("Quarterly planning");
    summary.hasRecording = recording;
    model->setSummaryForPreview(summary);
    model->setMeetingId(QUuid::createUuid());
    model->setTitle(QStringLiteral("Quarterly planning"));
    return model;
}

}  // namespace velto::ui::meeting
