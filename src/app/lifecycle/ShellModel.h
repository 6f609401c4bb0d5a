#pragma once
// The plain main window shell: the signed-in account, the meetings stored on this computer, the
// start and end of a meeting, and the settings section, which a settings request (a link, the
// Settings command) opens at its category.
#include <QObject>
#include <QString>
#include <QVariantList>

namespace velto::accounts {
class AccountStore;
}
namespace velto::store {
class MeetingLibrary;
}
namespace velto::prompts {
class CaptureCoordinator;
}

namespace velto::app {

class ShellModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
    Q_PROPERTY(QString workspace READ workspace NOTIFY accountChanged)
    Q_PROPERTY(QVariantList meetings READ meetings NOTIFY meetingsChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(QString section READ section NOTIFY sectionChanged)
    Q_PROPERTY(QString settingsCategory READ settingsCategory NOTIFY sectionChanged)
    Q_PROPERTY(QString settingsAnchor READ settingsAnchor NOTIFY sectionChanged)
public:
    ShellModel(accounts::AccountStore& accounts, store::MeetingLibrary& library, prompts::CaptureCoordinator& capture,
               QObject* parent = nullptr);

    [[nodiscard]] QString email() const;
    [[nodiscard]] QString workspace() const;
    [[nodiscard]] QVariantList meetings() const;
    [[nodiscard]] bool recording() const;
    [[nodiscard]] QString section() const { return section_; }
    [[nodiscard]] QString settingsCategory() const { return category_; }
    [[nodiscard]] QString settingsAnchor() const { return anchor_; }

    Q_INVOKABLE void startMeeting();
    Q_INVOKABLE void endMeeting();
    Q_INVOKABLE void showMeetings();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void signOut();
    // Takes the pending settings request, once.
    Q_INVOKABLE void takeSettingsRequest();

signals:
    void accountChanged();
    void meetingsChanged();
    void recordingChanged();
    void sectionChanged();

private:
    void setSection(QString section, QString category, QString anchor);

    accounts::AccountStore& accounts_;
    store::MeetingLibrary& library_;
    prompts::CaptureCoordinator& capture_;
    QString section_ = QStringLiteral("meetings");
    QString category_;
    QString anchor_;
};

}  // namespace velto::app
