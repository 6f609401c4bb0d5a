#pragma once
// The main window shell's view of the process's Ask dock store: sessions named by their ids, and
// the store's citations in the shell's own form.
#include "ask/AskDockStore.h"
#include "ui/shell/ShellPorts.h"

namespace velto::app::wiring {

class StoreAskDock : public ui::shell::AskDock {
    Q_OBJECT
public:
    explicit StoreAskDock(ask::AskDockStore& store, QObject* parent = nullptr);

    [[nodiscard]] Presentation presentation() const override;
    void setPresentation(Presentation value) override;
    [[nodiscard]] std::optional<ui::shell::AskSessionId> pinned() const override;
    // An id the store holds no session of pins none.
    void setPinned(std::optional<ui::shell::AskSessionId> session) override;
    ui::shell::AskSessionId sessionForAllMeetings(const QString& label) override;
    [[nodiscard]] std::optional<ui::shell::AskCitation> citationToOpen() const override;
    void setCitationToOpen(std::optional<ui::shell::AskCitation> citation) override;
    [[nodiscard]] std::optional<ui::shell::AskSessionId> citationSessionToOpen() const override;
    void setCitationSessionToOpen(std::optional<ui::shell::AskSessionId> session) override;
    void reset() override;

    static ui::shell::AskCitation shellCitation(const api::AskCitation& citation);

private:
    [[nodiscard]] ask::AskSession* find(const ui::shell::AskSessionId& id) const;

    ask::AskDockStore& store_;
};

}  // namespace velto::app::wiring
