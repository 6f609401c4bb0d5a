#pragma once
// What the settings window reads of the models around it, as one small interface: the permission
// centre's essentials and review request, the selected speech model and its download, whether
// cloud transcription is in use, the organisation policy check, and the integrations catalogue's
// connections. The application adapts its models to it; SettingsStandIns.h serves previews and
// tests. Main thread.
#include <QObject>
#include <optional>

namespace velto::ui::settings {

struct SettingsFacts {
    enum class Model { standard, enhanced };
    enum class Download { notDownloaded, downloading, optimizing, ready, failed };

    // The microphone, system audio and accessibility are all granted.
    bool essentialsGranted = true;
    Model selectedModel = Model::standard;
    // The selected model's download state; none when the library has no entry for it.
    std::optional<Download> selectedDownload;
    // The system's own transcriber can be used.
    bool builtInRecogniserAvailable = false;
    // The user prefers cloud transcription and the policy does not block it.
    bool usesCloud = false;
    bool couldNotCheckPolicy = false;
    // Some connection of some integration has the status "needs_reconnect".
    bool connectionNeedsReconnect = false;
    bool operator==(const SettingsFacts&) const = default;
};

class SettingsStatus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual SettingsFacts facts() const = 0;
    [[nodiscard]] virtual bool reviewRequested() const = 0;
    // Asks the permission centre for the permission review.
    virtual void setReviewRequested(bool value) = 0;
    // Starts a fetch of the organisation policy on the main thread; nobody awaits it.
    virtual void retryPolicyCheck() = 0;
signals:
    void changed();
};

}  // namespace velto::ui::settings
