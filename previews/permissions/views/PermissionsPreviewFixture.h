#pragma once
// The permission views' previews and view tests: a permission centre over probes the preview sets
// ("nothing", "microphone", "ready", "all", "denied"), put in the views' environment while it lives.
#include "core/Preferences.h"
#include "permissions/PermissionCenter.h"
#include "platform/system/FakePermissionProbes.h"

#include <QObject>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace velto::permissions::views {

class PermissionsFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QObject* center READ center CONSTANT)
    // Whether the desktop has settings panes to open.
    Q_PROPERTY(bool panes READ panes WRITE setPanes NOTIFY stateChanged)

public:
    explicit PermissionsFixture(QObject* parent = nullptr);
    ~PermissionsFixture() override;
    [[nodiscard]] QString state() const { return state_; }
    void setState(const QString& state);
    [[nodiscard]] bool panes() const { return probes_.missingPanes.isEmpty(); }
    void setPanes(bool on);
    [[nodiscard]] QObject* center() const { return center_.get(); }

    // What a grant or a refusal in the desktop's settings would change; the next refresh shows it.
    Q_INVOKABLE void grant(const QString& permission, bool granted = true);
    Q_INVOKABLE void deny(const QString& permission);
    Q_INVOKABLE QStringList openedPanes() const { return probes_.openedPanes; }
    Q_INVOKABLE int microphoneRequests() const { return probes_.microphoneRequests; }

signals:
    void stateChanged();

private:
    platform::system::FakePermissionProbes probes_;
    core::Preferences defaults_;
    std::unique_ptr<PermissionCenter> center_;
    QString state_;
};

}  // namespace velto::permissions::views
