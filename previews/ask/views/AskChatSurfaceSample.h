#pragma once
// The chat surface for previews and view tests: its own dock store (the view is given it in place
// of the Ask environment's), on request a pinned conversation (a question with a cited answer), and
// a surface's stored chats and meetings set by hand. No service is called.
#include "ask/AskDockStore.h"
#include "ask/views/AskChatSurfaceModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace velto::ask::views {

class AskChatSurfaceSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ask::AskDockStore* store READ store CONSTANT)
    // Set before the view loads: the pinned session holds an answered question.
    Q_PROPERTY(bool conversation READ conversation WRITE setConversation)
    // Set before the view loads: the dock's presentation ("collapsed", "floating", "page").
    Q_PROPERTY(QString presentation READ presentation WRITE setPresentation)

public:
    explicit AskChatSurfaceSample(QObject* parent = nullptr);
    ~AskChatSurfaceSample() override;
    [[nodiscard]] velto::ask::AskDockStore* store() const { return store_.get(); }
    [[nodiscard]] bool conversation() const { return conversation_; }
    void setConversation(bool on);
    [[nodiscard]] QString presentation() const;
    void setPresentation(const QString& presentation);

    // The surface as after its account task found meetings on the service and three stored chats,
    // one of them failed to open ("error" true), and a session of this run with a draft.
    Q_INVOKABLE void fill(velto::ask::views::AskChatSurfaceModel* surface, bool error = false);

private:
    std::unique_ptr<velto::ask::AskDockStore> store_;
    bool conversation_ = false;
};

}  // namespace velto::ui::ask
