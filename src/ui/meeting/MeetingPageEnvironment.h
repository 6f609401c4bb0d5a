#pragma once
// Where the meeting route's page finds its model: the application installs a factory that builds
// the page's model for a route ({meetingId, focusKind, focusRef}) before the main window loads;
// previews and view tests hand their model to the page directly.
#include "ui/meeting/MeetingDetailModel.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace velto::ui::meeting {

class MeetingPageEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Builds the model of a route's page, a child of `parent`; null when the route names no meeting.
    using Factory = std::function<MeetingDetailModel*(const QVariantMap& route, QObject* parent)>;

    static MeetingPageEnvironment* create(QQmlEngine*, QJSEngine*);
    static MeetingPageEnvironment& shared();
    void setFactory(Factory factory) { factory_ = std::move(factory); }

    // The page's model, owned by the page; null without a factory.
    Q_INVOKABLE velto::ui::meeting::MeetingDetailModel* open(const QVariantMap& route, QObject* parent);

private:
    explicit MeetingPageEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    Factory factory_;
};

}  // namespace velto::ui::meeting
