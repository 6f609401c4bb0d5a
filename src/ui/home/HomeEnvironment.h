#pragma once
// Where the home page finds its model: the application sets the one it built before the main
// window loads; previews and view tests pass theirs to the page directly.
#include "ui/home/HomeModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velto::home {

class HomeEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::home::HomeModel* model READ model NOTIFY modelChanged)

public:
    static HomeEnvironment* create(QQmlEngine*, QJSEngine*);
    static HomeEnvironment& shared();
    [[nodiscard]] HomeModel* model() const { return model_; }
    void setModel(HomeModel* model);

signals:
    void modelChanged();

private:
    explicit HomeEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<HomeModel> model_;
};

}  // namespace velto::home
