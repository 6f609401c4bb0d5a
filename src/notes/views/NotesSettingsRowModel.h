#pragma once
// NotesSettingsRowModel: the notes settings row over the account's assist settings. While the
// known policy blocks notes the switch shows off and cannot be flipped, whatever the stored
// preference, and the row says why (the policy's message, else that the workspace keeps notes on
// this computer); once the policy allows notes again the stored preference shows again.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velto::accounts {
class AssistSettings;
}

namespace velto::notes::views {

class NotesSettingsRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The assist settings (an accounts::AssistSettings); none shows the switch on and enabled.
    Q_PROPERTY(QObject* assist READ assistObject WRITE setAssistObject NOTIFY changed)
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    // Empty unless blocked.
    Q_PROPERTY(QString blockedText READ blockedText NOTIFY changed)
    Q_PROPERTY(bool isOn READ isOn NOTIFY changed)

public:
    explicit NotesSettingsRowModel(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QObject* assistObject() const;
    void setAssistObject(QObject* assist);
    void setAssist(accounts::AssistSettings* assist);

    [[nodiscard]] bool blocked() const;
    [[nodiscard]] QString blockedText() const;
    [[nodiscard]] bool isOn() const;

    // Stores the preference once; nothing while blocked.
    Q_INVOKABLE void setOn(bool on);

signals:
    void changed();

private:
    QPointer<accounts::AssistSettings> assist_;
    QMetaObject::Connection policy_, preference_, preferences_;
};

}  // namespace velto::notes::views
