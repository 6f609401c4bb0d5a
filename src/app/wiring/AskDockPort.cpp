#include "app/wiring/AskDockPort.h"

namespace velto::app::wiring {

namespace {
using Shown = ui::shell::AskDock::Presentation;
using Kept = ask::AskDockStore::Presentation;

Shown shown(Kept value) {
    switch (value) {
    case Kept::collapsed: return Shown::collapsed;
    case Kept::floating: return Shown::floating;
    case Kept::page: return Shown::page;
    }
    return Shown::collapsed;
}
Kept kept(Shown value) {
    switch (value) {
    case Shown::collapsed: return Kept::collapsed;
    case Shown::floating: return Kept::floating;
    case Shown::page: return Kept::page;
    }
    return Kept::collapsed;
}
}  // namespace

StoreAskDock::StoreAskDock(ask::AskDockStore& store, QObject* parent) : AskDock(parent), store_(store) {
    connect(&store_, &ask::AskDockStore::presentationChanged, this, &ui::shell::AskDock::presentationChanged);
    connect(&store_, &ask::AskDockStore::pinnedChanged, this, &ui::shell::AskDock::pinnedChanged);
    connect(&store_, &ask::AskDockStore::citationToOpenChanged, this, &ui::shell::AskDock::citationToOpenChanged);
}

ui::shell::AskDock::Presentation StoreAskDock::presentation() const { return shown(store_.presentation()); }

void StoreAskDock::setPresentation(Presentation value) { store_.setPresentation(kept(value)); }

std::optional<ui::shell::AskSessionId> StoreAskDock::pinned() const {
    if (auto* session = store_.pinned()) return session->id();
    return std::nullopt;
}

ask::AskSession* StoreAskDock::find(const ui::shell::AskSessionId& id) const {
    if (auto* recent = store_.recentSession(id)) return recent;
    // Sessions made elsewhere are known only while pinned or cited.
    for (auto* held : {store_.pinned(), store_.citationSessionToOpen()})
        if (held && held->id() == id) return held;
    return nullptr;
}

void StoreAskDock::setPinned(std::optional<ui::shell::AskSessionId> session) { store_.setPinned(session ? find(*session) : nullptr); }

ui::shell::AskSessionId StoreAskDock::sessionForAllMeetings(const QString& label) {
    return store_.session(api::AskScope::all(), label)->id();
}

ui::shell::AskCitation StoreAskDock::shellCitation(const api::AskCitation& citation) {
    ui::shell::AskCitation shell;
    switch (citation.kind) {
    case api::AskCitation::Kind::noteOverview: shell.kind = ui::shell::AskCitation::Kind::noteOverview; break;
    case api::AskCitation::Kind::noteItem: shell.kind = ui::shell::AskCitation::Kind::noteItem; break;
    case api::AskCitation::Kind::transcript: shell.kind = ui::shell::AskCitation::Kind::transcript; break;
    }
    shell.meetingId = citation.meetingId;
    shell.segmentId = citation.segmentId;
    shell.startMs = citation.startMs;
    return shell;
}

std::optional<ui::shell::AskCitation> StoreAskDock::citationToOpen() const {
    if (const auto& citation = store_.citationToOpen()) return shellCitation(*citation);
    return std::nullopt;
}

void StoreAskDock::setCitationToOpen(std::optional<ui::shell::AskCitation> citation) {
    if (!citation) {
        store_.setCitationToOpen(std::nullopt);
        return;
    }
    // The store's own citation when it names the same place, else one that names only the place.
    if (const auto& held = store_.citationToOpen(); held && shellCitation(*held) == *citation) return;
    api::AskCitation full;
    switch (citation->kind) {
    case ui::shell::AskCitation::Kind::noteOverview: full.kind = api::AskCitation::Kind::noteOverview; break;
    case ui::shell::AskCitation::Kind::noteItem: full.kind = api::AskCitation::Kind::noteItem; break;
    case ui::shell::AskCitation::Kind::transcript: full.kind = api::AskCitation::Kind::transcript; break;
    }
    full.meetingId = citation->meetingId;
    full.segmentId = citation->segmentId;
    full.startMs = citation->startMs;
    store_.setCitationToOpen(full);
}

std::optional<ui::shell::AskSessionId> StoreAskDock::citationSessionToOpen() const {
    if (auto* session = store_.citationSessionToOpen()) return session->id();
    return std::nullopt;
}

void StoreAskDock::setCitationSessionToOpen(std::optional<ui::shell::AskSessionId> session) {
    store_.setCitationSessionToOpen(session ? find(*session) : nullptr);
}

void StoreAskDock::reset() { store_.reset(); }

}  // namespace velto::app::wiring
