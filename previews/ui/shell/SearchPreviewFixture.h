#pragma once
// The search overlay over in-memory parts, for previews and view tests (SearchFixture of
// Velto.Shell.Previews): a few stored meetings with local hits, service hits that answer at once,
// and the settings. The pause before the service is asked takes no time here.
#include "ui/shell/SearchController.h"
#include "ui/shell/ShellStandIns.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::shell {

class SearchFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::shell::SearchController* search READ search CONSTANT)
    Q_PROPERTY(int closes READ closes NOTIFY closed)
    Q_PROPERTY(int routeDepth READ routeDepth NOTIFY routed)
public:
    explicit SearchFixture(QObject* parent = nullptr);
    ~SearchFixture() override;
    SearchController* search() const { return search_; }
    int closes() const { return closes_; }
    int routeDepth() const { return router_.depth(); }
    Q_INVOKABLE void setSignedIn(bool signedIn);
    // "mixed" (local, service and settings hits for "budget"), or "local" only.
    Q_INVOKABLE void setServiceHits(bool on) { serviceHits_ = on; }

signals:
    void closed();
    void routed();

private:
    MemoryAccount account_;
    MemoryLibrary library_;
    AppRouter router_;
    std::unique_ptr<core::Clock> clock_;
    SearchController* search_ = nullptr;
    int closes_ = 0;
    bool serviceHits_ = true;
};

}  // namespace velto::ui::shell
