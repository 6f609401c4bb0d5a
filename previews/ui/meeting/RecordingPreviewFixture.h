#pragma once
// The recording card in its states for previews and view tests: sections over playbacks loaded
// with stand-in takes (players that stay where they are put), and upload lines showing set states.

#include "ui/meeting/RecordingSection.h"
#include "ui/meeting/RecordingStripPlayback.h"
#include "ui/meeting/RecordingUploadLine.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::meeting {

class RecordingFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::meeting::RecordingSectionModel* section READ section CONSTANT)
    Q_PROPERTY(velto::ui::meeting::RecordingStripPlayback* playback READ playback CONSTANT)
    Q_PROPERTY(velto::ui::meeting::RecordingUploadLine* uploadLine READ uploadLine CONSTANT)
    Q_PROPERTY(int savedCount READ savedCount NOTIFY changed)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)

public:
    explicit RecordingFixture(QObject* parent = nullptr);
    ~RecordingFixture() override;

    [[nodiscard]] RecordingSectionModel* section() const { return section_; }
    [[nodiscard]] RecordingStripPlayback* playback() const { return playback_; }
    [[nodiscard]] RecordingUploadLine* uploadLine() const { return uploadLine_; }
    [[nodiscard]] int savedCount() const;
    [[nodiscard]] int shownCount() const;

    // Loads takes of these durations (seconds), one track each; `files` puts a file on disk for
    // each so the menu offers saving and showing. A negative duration is a file that cannot be read.
    Q_INVOKABLE void loadTracks(const QVariantList& durations, bool files = false);
    Q_INVOKABLE void loadPreparing();
    Q_INVOKABLE void loadUnreadable();
    Q_INVOKABLE void setPosition(double seconds);
    Q_INVOKABLE void setSamples(const QVariantList& samples);
    Q_INVOKABLE void setCanDelete(bool canDelete) { section_->setCanDelete(canDelete); }
    // The next save is answered with a path in a folder that does not exist, so its copy fails.
    Q_INVOKABLE void failNextSave();
    // "", "uploading", "waitingForConnection", "waitingToRetry", "failed".
    Q_INVOKABLE void showUpload(const QString& kind, const QString& reason = QString());

signals:
    void changed();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    RecordingSectionModel* section_ = nullptr;
    RecordingStripPlayback* playback_ = nullptr;
    RecordingUploadLine* uploadLine_ = nullptr;
};

}  // namespace velto::ui::meeting
