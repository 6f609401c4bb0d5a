#pragma once
// The panel's Ask section for previews and view tests: a sample live meeting (a local id and a
// service id), the dock store the section reads, and on request a conversation already in the
// meeting's session (a question with a cited answer), or the status line of a question whose
// screen image could not go. No service is called.
#include "ask/AskDockStore.h"
#include "ask/views/AskLiveSectionModel.h"
#include "ask/views/AskLiveMeetingSample.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace velto::ask::views {

class AskLiveSectionSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ask::views::AskLiveMeetingSample* meeting READ meeting CONSTANT)
    Q_PROPERTY(velto::ask::AskDockStore* store READ store CONSTANT)
    // Set before the section starts: the meeting's session holds an answered question.
    Q_PROPERTY(bool conversation READ conversation WRITE setConversation)

public:
    explicit AskLiveSectionSample(QObject* parent = nullptr);
    ~AskLiveSectionSample() override;
    [[nodiscard]] AskLiveMeetingSample* meeting() const { return meeting_.get(); }
    [[nodiscard]] velto::ask::AskDockStore* store() const { return store_.get(); }
    [[nodiscard]] bool conversation() const { return conversation_; }
    void setConversation(bool on);
    // The section's status line as after a question whose screen image was left out.
    Q_INVOKABLE static void omitScreen(velto::ask::views::AskLiveSectionModel* section);

private:
    std::unique_ptr<AskLiveMeetingSample> meeting_;
    std::unique_ptr<velto::ask::AskDockStore> store_;
    bool conversation_ = false;
};

}  // namespace velto::ui::ask
