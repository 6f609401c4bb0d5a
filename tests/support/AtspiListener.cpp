#include "support/AtspiListener.h"

#include <atspi/atspi.h>

#include <deque>
#include <vector>

namespace velto::test::atspi {

namespace {

// What Orca 43 registers for.
constexpr const char* kEvents[] = {
    "focus:",
    "window:activate",
    "window:deactivate",
    "window:create",
    "window:destroy",
    "object:state-changed:",
    "object:children-changed:",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:property-change:accessible-role",
    "object:property-change:accessible-value",
    "object:text-changed:",
    "object:text-caret-moved",
    "object:text-selection-changed",
    "object:selection-changed",
    "object:active-descendant-changed",
    "object:value-changed",
    "object:visible-data-changed",
    "object:announcement",
    "object:column-reordered",
    "object:row-reordered",
};

QString read(gchar* text) {
    const QString value = QString::fromUtf8(text ? text : "");
    g_free(text);
    return value;
}

}  // namespace

struct Listener::State {
    AtspiEventListener* listener = nullptr;
    std::vector<AtspiAccessible*> held;
    std::deque<QString> last;
    int events = 0;

    static void received(AtspiEvent* event, void* data) {
        auto* state = static_cast<State*>(data);
        ++state->events;
        QString line = QString::fromUtf8(event->type ? event->type : "?");
        if (AtspiAccessible* source = event->source) {
            // Read as a screen reader reads it, and kept.
            line += QStringLiteral(" %1 \"%2\"").arg(read(atspi_accessible_get_role_name(source, nullptr)),
                                                     read(atspi_accessible_get_name(source, nullptr)));
            if (AtspiStateSet* states = atspi_accessible_get_state_set(source)) g_object_unref(states);
            if (AtspiAccessible* parent = atspi_accessible_get_parent(source, nullptr)) state->held.push_back(parent);
            state->held.push_back(static_cast<AtspiAccessible*>(g_object_ref(source)));
        }
        state->last.push_back(line);
        if (state->last.size() > 200) state->last.pop_front();
        g_boxed_free(atspi_event_get_type(), event);
    }
};

Listener::Listener() : state_(std::make_unique<State>()) {
    state_->listener = atspi_event_listener_new(&State::received, state_.get(), nullptr);
    for (const char* type : kEvents) atspi_event_listener_register(state_->listener, type, nullptr);
}

Listener::~Listener() {
    for (const char* type : kEvents) atspi_event_listener_deregister(state_->listener, type, nullptr);
    g_object_unref(state_->listener);
    for (AtspiAccessible* each : state_->held) g_object_unref(each);
}

int Listener::events() const { return state_->events; }
int Listener::held() const { return int(state_->held.size()); }

QStringList Listener::lastEvents(int count) const {
    QStringList lines;
    const int from = std::max(0, int(state_->last.size()) - count);
    for (int i = from; i < int(state_->last.size()); ++i) lines << state_->last[size_t(i)];
    return lines;
}

}  // namespace velto::test::atspi
