#include "export/MeetingSharing.h"

#include "api/APIError.h"
#include "core/Clock.h"
#include "core/Logging.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "export/MeetingExporter.h"
#include "export/ShareLinkService.h"
#include "platform/files/FileLocations.h"
#include "store/MeetingLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

VELTO_LOGGING_CATEGORY(lcSharing, "velto.sharing")

namespace velto::exporting {

using store::model::StoredMeeting;

namespace {

constexpr auto kCopiedFor = std::chrono::milliseconds(3000);
constexpr qint64 kShareFolderLifeSeconds = 24 * 3600;
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString defaultShareFolder() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir()) base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir(base).filePath(QStringLiteral("Velto Share"));
}

// Makes the folder (and its parents) and leaves it readable by its owner only.
bool makeOwnerOnlyFolder(const QString& path) {
    if (!QDir().mkpath(path)) return false;
    return QFile::setPermissions(path, kOwnerOnlyFolder);
}

}  // namespace

MeetingSharing::MeetingSharing(store::MeetingLibrary& library, std::shared_ptr<ShareLinkService> links,
                               notes::templates::TemplateStore* templates, Environment environment, QObject* parent)
    : QObject(parent),
      library_(library),
      service_(std::move(links)),
      templates_(templates),
      clock_(environment.clock ? *environment.clock : core::Clock::system()),
      files_(environment.files),
      copyText_(std::move(environment.copyText)),
      shareFolder_(environment.shareFolder.isEmpty() ? defaultShareFolder() : environment.shareFolder) {
    removeOldShareFolders();
}

MeetingSharing::~MeetingSharing() = default;

std::vector<api::MeetingShareLink> MeetingSharing::links(const QUuid& meetingId) const {
    const auto found = links_.find(meetingId);
    return found == links_.end() ? std::vector<api::MeetingShareLink>() : found->second;
}

bool MeetingSharing::isCloudMeeting(const StoredMeeting& meeting) const { return library_.isCloudMeeting(meeting.id); }

bool MeetingSharing::canHaveLinks(const StoredMeeting& meeting) const {
    return meeting.remoteId.has_value() && isCloudMeeting(meeting);
}

bool MeetingSharing::activeLinks(const api::MeetingShareLink& link, Scope scope) {
    return link.status == QStringLiteral("active") && link.scope == scope && !link.expiresAt && link.url.has_value();
}

void MeetingSharing::clearFailure() {
    if (!failure_) return;
    failure_.reset();
    emit changed();
}

QCoro::Task<> MeetingSharing::loadLinks(StoredMeeting meeting) {
    if (!canHaveLinks(meeting)) co_return;
    QPointer<MeetingSharing> self(this);
    std::shared_ptr<ShareLinkService> service = service_;
    std::vector<api::MeetingShareLink> fetched;
    try {
        auto fetching = service->shareLinks(*meeting.remoteId);
        fetched = co_await fetching;
    } catch (const std::exception& error) {
        qCInfo(lcSharing) << "Could not load a meeting's share links:" << error.what();
        co_return;
    }
    if (!self) co_return;
    links_[meeting.id] = std::move(fetched);
    emit changed();
}

void MeetingSharing::finishCopy(std::optional<QString> failure) {
    busy_ = false;
    if (failure) failure_ = std::move(failure);
    emit changed();
}

QCoro::Task<> MeetingSharing::copyLink(StoredMeeting meeting, Scope scope) {
    if (!canHaveLinks(meeting)) co_return;
    if (busy_) co_return;
    busy_ = true;
    failure_.reset();
    emit changed();

    QPointer<MeetingSharing> self(this);
    std::shared_ptr<ShareLinkService> service = service_;
    const QString remoteId = *meeting.remoteId;
    std::optional<api::MeetingShareLink> chosen;
    try {
        auto fetching = service->shareLinks(remoteId);
        const std::vector<api::MeetingShareLink> fetched = co_await fetching;
        for (const auto& link : fetched)
            if (activeLinks(link, scope)) {
                chosen = link;
                break;
            }
        if (!chosen) {
            auto creating = service->createShareLink(remoteId, scope);
            chosen = co_await creating;
        }
    } catch (const std::exception& error) {
        if (self) self->finishCopy(api::describeError(error));
        co_return;
    }
    if (!self) co_return;
    if (!chosen->url) {
        finishCopy(core::strings::appText("mac.export.share.no_web_address"));
        co_return;
    }
    if (!copyText_ || !copyText_(chosen->url->toString(QUrl::FullyEncoded))) {
        finishCopy(std::nullopt);
        co_return;
    }
    diagnostics::analytics::trackMeetingShared();
    copied_ = scope;
    busy_ = false;
    std::vector<api::MeetingShareLink> rebuilt{*chosen};
    for (const auto& kept : links(meeting.id))
        if (kept.id != chosen->id) rebuilt.push_back(kept);
    links_[meeting.id] = std::move(rebuilt);
    emit changed();
    resetCopiedLater(copiedReset_.advance());
}

QCoro::Task<> MeetingSharing::resetCopiedLater(core::Generation::Token token) {
    QPointer<MeetingSharing> self(this);
    auto sleeping = clock_.sleep(kCopiedFor);
    co_await sleeping;
    if (!self || !self->copiedReset_.isCurrent(token) || !self->copied_) co_return;
    self->copied_.reset();
    emit self->changed();
}

void MeetingSharing::removeOldShareFolders() const {
    QDir root(shareFolder_);
    if (!root.exists()) return;
    const QDateTime oldest = clock_.now().addSecs(-kShareFolderLifeSeconds);
    for (const QFileInfo& entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        if (QUuid::fromString(entry.fileName()).isNull()) continue;  // only the folders shares make
        if (entry.lastModified() >= oldest) continue;
        if (!QDir(entry.absoluteFilePath()).removeRecursively())
            qCWarning(lcSharing) << "Could not remove an old share folder";
    }
}

QString MeetingSharing::shareText(const StoredMeeting& meeting) {
    ExportInput in = MeetingExporter::gather(library_, templates_, meeting);
    const ExportScope scope = MeetingExporter::fullScope(in);
    const QString text = MeetingExport::markdown(in.meeting, in.note, in.transcript, scope, in.personalNotes,
                                                 in.notebookText, in.templateSections, QLocale());

    removeOldShareFolders();
    const QString folder = QDir(shareFolder_).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!makeOwnerOnlyFolder(shareFolder_) || !makeOwnerOnlyFolder(folder))
        throw ShareFileError(core::strings::appText("mac.share.file.folder_failed").toStdString());
    const QString path = QDir(folder).filePath(MeetingExport::fileName(in.meeting, QStringLiteral("md")));
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly)) throw ShareFileError(file.errorString().toStdString());
    file.setPermissions(kOwnerOnlyFile);  // the file is made inside the owner-only folder anyway
    if (file.write(bytes) != bytes.size() || !file.commit()) throw ShareFileError(file.errorString().toStdString());
    if (!QFile::setPermissions(path, kOwnerOnlyFile)) qCWarning(lcSharing) << "Could not narrow a shared file's permissions";
    return path;
}

void MeetingSharing::shareFile(const StoredMeeting& meeting) {
    clearFailure();
    clearWrittenFile();
    const core::Generation::Token token = shares_.advance();
    QString path;
    try {
        path = shareText(meeting);
    } catch (const std::exception& error) {
        failure_ = QString::fromUtf8(error.what());
        emit changed();
        return;
    }
    if (files_) reveal(path, token);
}

QCoro::Task<> MeetingSharing::reveal(QString path, core::Generation::Token token) {
    QPointer<MeetingSharing> self(this);
    auto revealing = files_->revealItems({path});
    const bool shown = co_await revealing;
    // A later share speaks for itself.
    if (shown || !self || !self->shares_.isCurrent(token)) co_return;
    qCInfo(lcSharing) << "Nothing could show the shared file; saying where it was written";
    self->writtenFile_ = path;
    emit self->changed();
}

void MeetingSharing::clearWrittenFile() {
    if (!writtenFile_) return;
    writtenFile_.reset();
    emit changed();
}

}  // namespace velto::exporting
