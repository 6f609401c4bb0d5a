#pragma once
// The notes page's live-assist rows and the meetings page's call-detection rows, over the shared
// models they set. Neither keeps anything: the values live in the assist settings, the permission
// centre and the call-detection preferences, and every change of those is passed on. Main thread.
//
// LiveAssistRowsModel: whether a question in a meeting sends a picture of the screen, the notice
// while it would and screen capture is not granted (its button asks for it, or opens the desktop's
// settings after a refusal; a desktop that asks at each capture, as the Wayland portal does, gets
// the notice without a button), and the organisation's line in place of both while its policy
// turns live assist off.
//
// CallDetectionRowsModel: whether the end of a recorded call offers to stop, and the seven call
// services, each offered or not, in their fixed order with their fixed names.
#include "accounts/AssistSettings.h"
#include "detection/CallDetectionPreferences.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto::permissions {
class PermissionCenter;
}

namespace velto::ui::settings {

class LiveAssistRowsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application over its models")
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    // The policy's message, else "mac.settings.live_assist.workspace_off"; empty unless blocked.
    Q_PROPERTY(QString blockedText READ blockedText NOTIFY changed)
    Q_PROPERTY(bool includesScreen READ includesScreen NOTIFY changed)
    Q_PROPERTY(bool showsScreenNotice READ showsScreenNotice NOTIFY changed)
    Q_PROPERTY(bool showsNoticeButton READ showsNoticeButton NOTIFY changed)
    Q_PROPERTY(QString noticeButtonTitle READ noticeButtonTitle NOTIFY changed)

public:
    LiveAssistRowsModel(accounts::AssistSettings* assist, permissions::PermissionCenter* permissions, QObject* parent = nullptr);

    [[nodiscard]] bool blocked() const;
    [[nodiscard]] QString blockedText() const;
    [[nodiscard]] bool includesScreen() const;
    [[nodiscard]] bool showsScreenNotice() const;
    [[nodiscard]] bool showsNoticeButton() const;
    [[nodiscard]] QString noticeButtonTitle() const;

    Q_INVOKABLE void setIncludesScreen(bool on);
    Q_INVOKABLE void requestScreenRecording();

signals:
    void changed();

private:
    QPointer<accounts::AssistSettings> assist_;
    QPointer<permissions::PermissionCenter> permissions_;
};

class CallDetectionRowsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application over its call-detection preferences")
    Q_PROPERTY(bool stopsWhenCallEnds READ stopsWhenCallEnds NOTIFY changed)
    // Each {source, name}, in the fixed order.
    Q_PROPERTY(QVariantList services READ services CONSTANT)
    // The raw values of the services not offered, sorted.
    Q_PROPERTY(QStringList ignored READ ignored NOTIFY changed)

public:
    using Source = detection::CallDetectionPreferences::Source;
    static constexpr double kMinimumColumnWidth = 230;
    static constexpr double kColumnSpacing = 10;

    explicit CallDetectionRowsModel(detection::CallDetectionPreferences* preferences, QObject* parent = nullptr);

    // The fixed name the rows show ("Google Meet" … "Discord"); not localized.
    static QString shownName(Source source);
    // How many columns of at least 230 wide, 10 apart, fit the width; at least one.
    Q_INVOKABLE static int columns(double width);

    [[nodiscard]] bool stopsWhenCallEnds() const;
    [[nodiscard]] bool isOffered(Source source) const;
    [[nodiscard]] static QVariantList services();
    [[nodiscard]] QStringList ignored() const;

    Q_INVOKABLE void setStopsWhenCallEnds(bool on);
    // `source` is the service's raw value ("zoom"); an unknown one does nothing.
    Q_INVOKABLE void setOffered(const QString& source, bool on);

signals:
    void changed();

private:
    QPointer<detection::CallDetectionPreferences> preferences_;
};

}  // namespace velto::ui::settings
