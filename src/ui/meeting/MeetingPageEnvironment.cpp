#include "ui/meeting/MeetingPageEnvironment.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace velto::ui::meeting {

MeetingPageEnvironment& MeetingPageEnvironment::shared() {
    static auto* environment = new MeetingPageEnvironment;
    return *environment;
}

MeetingPageEnvironment* MeetingPageEnvironment::create(QQmlEngine*, QJSEngine*) {
    auto* environment = &shared();
    QJSEngine::setObjectOwnership(environment, QJSEngine::CppOwnership);
    return environment;
}

MeetingDetailModel* MeetingPageEnvironment::open(const QVariantMap& route, QObject* parent) {
    if (!factory_) return nullptr;
    MeetingDetailModel* model = factory_(route, parent);
    if (model) QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

}  // namespace velto::ui::meeting
