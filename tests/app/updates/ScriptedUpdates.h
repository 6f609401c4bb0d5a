#pragma once
// A scripted update framework and a standard driver that records what it was asked to show.
#include "app/updates/UpdaterFramework.h"

#include <QStringList>
#include <functional>

namespace velto::app::updates::test {

class ScriptedUpdater final : public Updater {
public:
    QStringList checks;  // "background", "information", "user"
    bool failStart = false;
    bool canCheck = true;
    bool inProgress = false;

    void start() override {
        if (failStart) throw UpdaterError("the feed could not be read");
    }
    void checkForUpdatesInBackground() override { checks << "background"; }
    void checkForUpdateInformation() override { checks << "information"; }
    void checkForUpdates() override { checks << "user"; }
    [[nodiscard]] bool canCheckForUpdates() const override { return canCheck; }
    [[nodiscard]] bool sessionInProgress() const override { return inProgress; }
    void setCanCheck(bool value) {
        canCheck = value;
        emit canCheckForUpdatesChanged();
    }
};

class RecordingDriver final : public UserDriver {
public:
    QStringList calls;
    std::function<void(UserChoice)> lastChoice;
    std::function<void()> lastAcknowledgement;

    void showUpdateFound(const UpdateItem& item, const UpdateState&, std::function<void(UserChoice)> reply) override {
        calls << "found " + item.displayVersion;
        lastChoice = std::move(reply);
    }
    void showUpdateInFocus() override { calls << "focus"; }
    void dismissUpdateInstallation() override { calls << "dismiss"; }
    void showUpdatePermissionRequest(std::function<void(bool)>) override { calls << "permission"; }
    void showUserInitiatedUpdateCheck(std::function<void()>) override { calls << "checking"; }
    void showUpdateReleaseNotes(const QByteArray&) override { calls << "notes"; }
    void showUpdateReleaseNotesFailedToDownload(const QString&) override { calls << "notes failed"; }
    void showUpdateNotFound(const QString&, std::function<void()> ack) override {
        calls << "not found";
        lastAcknowledgement = std::move(ack);
    }
    void showUpdaterError(const QString& error, std::function<void()> ack) override {
        calls << "error " + error;
        lastAcknowledgement = std::move(ack);
    }
    void showDownloadInitiated(std::function<void()>) override { calls << "download"; }
    void showDownloadDidReceiveExpectedContentLength(qint64) override { calls << "length"; }
    void showDownloadDidReceiveData(qint64) override {
        if (calls.isEmpty() || calls.back() != "data") calls << "data";
    }
    void showDownloadDidStartExtractingUpdate() override { calls << "extract"; }
    void showExtractionReceivedProgress(double) override { calls << "extracted"; }
    void showReadyToInstallAndRelaunch(std::function<void(UserChoice)> reply) override {
        calls << "ready";
        lastChoice = std::move(reply);
    }
    void showInstallingUpdate(bool, std::function<void()>) override { calls << "installing"; }
    void showUpdateInstalledAndRelaunched(bool, std::function<void()>) override { calls << "installed"; }
};

}  // namespace velto::app::updates::test
