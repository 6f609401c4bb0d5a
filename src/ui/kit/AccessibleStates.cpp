#include "ui/kit/AccessibleStates.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <type_traits>

namespace velto::ui::kit {
namespace {

// The items that have attached states, by object.
QHash<QObject*, VeltoAccessibleAttached*>& registry() {
    static QHash<QObject*, VeltoAccessibleAttached*> items;
    return items;
}

// Qt Quick's interface of the item, answered as it is, with the attached states and role laid
// over it. Both sit in Qt's cache under the item, and either may go first: the cache deletes its
// interfaces in no set order when the application ends, and deleting one by id drops the item's
// entries. So this one reaches the inner interface by id (gone: it answers as an invalid
// interface does) and keeps its own pointer to the item; when it goes, it takes the inner one
// with it if that is still there.
class StatesInterface : public QAccessibleInterface {
public:
    StatesInterface(QObject* object, QAccessibleInterface* inner)
        : object_(object), innerId_(QAccessible::uniqueId(inner)) {}
    ~StatesInterface() override {
        if (QAccessible::accessibleInterface(innerId_)) QAccessible::deleteAccessibleInterface(innerId_);
    }

    bool isValid() const override {
        QAccessibleInterface* in = inner();
        return in && in->isValid();
    }
    QObject* object() const override { return object_; }
    QWindow* window() const override { return call(&QAccessibleInterface::window, nullptr); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        QAccessibleInterface* in = inner();
        return in ? in->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override { return call(&QAccessibleInterface::focusChild, nullptr); }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* in = inner();
        return in ? in->childAt(x, y) : nullptr;
    }
    QAccessibleInterface* parent() const override { return call(&QAccessibleInterface::parent, nullptr); }
    QAccessibleInterface* child(int index) const override {
        QAccessibleInterface* in = inner();
        return in ? in->child(index) : nullptr;
    }
    int childCount() const override { return call(&QAccessibleInterface::childCount, 0); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        QAccessibleInterface* in = inner();
        return in ? in->indexOfChild(child) : -1;
    }
    QString text(QAccessible::Text t) const override {
        QAccessibleInterface* in = inner();
        if (!in) return QString();
        if (t == QAccessible::Name)
            if (const VeltoAccessibleAttached* states = VeltoAccessibleAttached::of(object()); states && !states->name().isEmpty())
                return states->name();
        return in->text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (QAccessibleInterface* in = inner()) in->setText(t, text);
    }
    QRect rect() const override { return call(&QAccessibleInterface::rect, QRect()); }
    QAccessible::Role role() const override {
        const VeltoAccessibleAttached* states = VeltoAccessibleAttached::of(object());
        if (states && states->role() != 0) return QAccessible::Role(states->role());
        return call(&QAccessibleInterface::role, QAccessible::NoRole);
    }
    QAccessible::State state() const override {
        QAccessibleInterface* in = inner();
        if (!in) {
            QAccessible::State gone;
            gone.invalid = true;
            return gone;
        }
        QAccessible::State state = in->state();
        if (const VeltoAccessibleAttached* states = VeltoAccessibleAttached::of(object())) {
            state.expandable = states->expandable();
            state.expanded = states->expandable() && states->expanded();
            state.collapsed = states->expandable() && !states->expanded();
            if (states->checkedSet()) {
                state.checkable = true;
                state.checked = states->checked();
            }
            if (states->disabled()) {
                state.disabled = true;
                state.focusable = false;
            }
        }
        return state;
    }
    QColor foregroundColor() const override { return call(&QAccessibleInterface::foregroundColor, QColor()); }
    QColor backgroundColor() const override { return call(&QAccessibleInterface::backgroundColor, QColor()); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        QAccessibleInterface* in = inner();
        return in ? in->interface_cast(type) : nullptr;
    }

private:
    QAccessibleInterface* inner() const { return object_ ? QAccessible::accessibleInterface(innerId_) : nullptr; }
    template <typename R>
    R call(R (QAccessibleInterface::*method)() const, std::type_identity_t<R> gone) const {
        QAccessibleInterface* in = inner();
        return in ? (in->*method)() : gone;
    }

    QPointer<QObject> object_;
    QAccessible::Id innerId_;
};

// What a window says: a notification on the bus, child of the window, shown once (Orca speaks a
// notification that shows: its role and its name, which it asks for when it comes to the event,
// so each utterance is an object of its own).
class Announcement : public QObject {
public:
    Announcement(QWindow* window, QString said) : QObject(window), text(std::move(said)), window_(window) {}
    [[nodiscard]] QWindow* window() const { return window_; }
    const QString text;

private:
    QPointer<QWindow> window_;
};

// Orca drops a notification that comes while it is behind on the application's events (more
// than fifty waiting, as when a page is made: it calls that a flood and passes over what is not
// a focus change). So what is said waits until the application has sent no accessibility event
// for a moment (at most ten seconds), and one utterance goes at a time, in order.
constexpr qint64 kQuietMs = 400;
constexpr qint64 kLongestWaitMs = 10000;
constexpr qint64 kBetweenUtterancesMs = 150;
// An utterance followed soon by a burst of events (a page made just after it) may well have been
// passed over, or dropped from Orca's queue as the burst's focus change came: it is said once
// more when they have stopped for longer, so that Orca has caught up by then.
constexpr qint64 kBurstWithinMs = 2000;
constexpr int kBurstEvents = 40;
constexpr qint64 kQuietAgainMs = 1000;

QElapsedTimer& clock() {
    static QElapsedTimer started;
    if (!started.isValid()) started.start();
    return started;
}
qint64 g_lastEventMs = -kQuietMs;
// When the person last pressed a key. A saying is said once more only while they have not pressed
// one since: amid their next steps it would sound like news (a "Recording" heard as Pause is
// pressed); and the events of their own keys after it (Tab through a page) are no burst.
qint64 g_lastKeyMs = -kBurstWithinMs;
// The times of the events sent in the last kBurstWithinMs: after a burst Orca is still behind on
// them when the application falls quiet, so what is said then waits as long as a saying again.
std::deque<qint64> g_recentEvents;
bool g_saying = false;

struct Utterance {
    QPointer<QWindow> window;
    QString text;
    qint64 askedMs = 0;
    bool again = false;
    // A focused control's new name: no news once the control has lost the focus.
    QPointer<QQuickItem> renamed = nullptr;
    bool fromRename = false;
    // An item's current value: no news once the item is gone or hidden.
    QPointer<QQuickItem> valueOf = nullptr;
    bool fromValue = false;
};
// The control whose new name is being announced (sayRenamed), for the utterance it makes.
QPointer<QQuickItem> g_renaming;
// The utterance said last, and the events sent since.
struct Said {
    Utterance utterance;
    qint64 atMs = -kBurstWithinMs;
    int eventsAfter = 0;
} g_said;
std::deque<Utterance>& utterances() {
    static std::deque<Utterance> waiting;
    return waiting;
}

void sayNext();

void scheduleNext(qint64 inMs) {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qGuiApp);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] { sayNext(); });
    }
    if (!timer->isActive() || timer->remainingTime() > inMs) timer->start(int(std::max<qint64>(0, inMs)));
}

void sayNext() {
    auto& waiting = utterances();
    const auto stale = [](const Utterance& u) {
        return !u.window || !u.window->isVisible() || (u.fromRename && (!u.renamed || !u.renamed->hasActiveFocus())) ||
               (u.fromValue && (!u.valueOf || !u.valueOf->isVisible())) ||
               (u.again && g_lastKeyMs >= u.askedMs);
    };
    while (!waiting.empty() && stale(waiting.front())) waiting.pop_front();
    if (waiting.empty() || !QAccessible::isActive()) return;
    const qint64 now = clock().elapsed();
    const Utterance& next = waiting.front();
    const bool afterBurst = g_recentEvents.size() >= size_t(kBurstEvents);
    const qint64 quietAt = g_lastEventMs + (next.again || afterBurst ? kQuietAgainMs : kQuietMs);
    const qint64 latest = next.askedMs + kLongestWaitMs;
    if (now < quietAt && now < latest) {
        scheduleNext(std::min(quietAt, latest) - now);
        return;
    }
    auto* announcement = new Announcement(next.window, next.text);
    g_said = {next, now, 0};
    waiting.pop_front();
    // Gone once a screen reader has long asked for its name.
    QTimer::singleShot(30000, announcement, &QObject::deleteLater);
    g_saying = true;
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    g_saying = false;
    if (!waiting.empty()) {
        g_lastEventMs = std::max(g_lastEventMs, now + kBetweenUtterancesMs - kQuietMs);
        scheduleNext(kBetweenUtterancesMs);
    }
}

class AnnouncementInterface : public QAccessibleInterface {
public:
    explicit AnnouncementInterface(Announcement* announcement) : announcement_(announcement) {}

    bool isValid() const override { return announcement_ && announcement_->window(); }
    QObject* object() const override { return announcement_; }
    QWindow* window() const override { return announcement_ ? announcement_->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override { return {}; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        QWindow* shown = window();
        return shown ? QAccessible::queryAccessibleInterface(shown) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return announcement_ && t == QAccessible::Name ? announcement_->text : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QWindow* shown = window();
        return shown ? QRect(shown->geometry().topLeft(), QSize(1, 1)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) state.invalid = true;
        return state;
    }

private:
    QPointer<Announcement> announcement_;
};

// The name a focused control has now, said once it has settled (a rename comes with the
// bindings that follow it): Orca drops Qt 6.4's name-change event. Chained before the bridges,
// which the previous handler (none, or another's) reaches.
QAccessible::UpdateHandler g_previousHandler = nullptr;
bool g_forwarding = false;

void sayRenamed(QQuickItem* item) {
    QPointer<QQuickItem> renamed(item);
    QTimer::singleShot(0, [renamed] {
        if (!renamed || !renamed->hasActiveFocus() || !renamed->isVisible() || !renamed->window() ||
            !renamed->window()->isActive())
            return;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(renamed);
        const QString name = accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
        static QPointer<QQuickItem> lastItem;
        static QString lastName;
        if (name.isEmpty() || (lastItem == renamed && lastName == name)) return;
        lastItem = renamed;
        lastName = name;
        g_renaming = renamed;
        VeltoAccessibleAttached::announce(renamed, name);
        g_renaming = nullptr;
    });
}

void noteEvent() {
    if (g_saying) return;
    g_lastEventMs = clock().elapsed();
    g_recentEvents.push_back(g_lastEventMs);
    while (g_recentEvents.front() < g_lastEventMs - kBurstWithinMs) g_recentEvents.pop_front();
    if (g_said.utterance.again || g_lastKeyMs >= g_said.atMs || g_lastEventMs - g_said.atMs > kBurstWithinMs ||
        ++g_said.eventsAfter != kBurstEvents)
        return;
    Utterance again = g_said.utterance;
    again.again = true;
    again.askedMs = g_lastEventMs;
    g_said.utterance.again = true;
    utterances().push_front(again);
    scheduleNext(kQuietAgainMs);
}

void updateHandler(QAccessibleEvent* event) {
    noteEvent();
    if (g_previousHandler) {
        g_previousHandler(event);
    } else if (!g_forwarding) {
        // Without a handler Qt hands the event to its bridges.
        g_forwarding = true;
        const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(current);
        g_forwarding = false;
    }
    if (event->type() == QAccessible::NameChanged)
        if (auto* item = qobject_cast<QQuickItem*>(event->object())) sayRenamed(item);
}

// When the person last pressed a key, in any window of the application.
class KeyWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) g_lastKeyMs = clock().elapsed();
        return false;
    }
};

void watchRenames() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_previousHandler = QAccessible::installUpdateHandler(updateHandler);
    if (qGuiApp) qGuiApp->installEventFilter(new KeyWatch(qGuiApp));
}

QObject* g_building = nullptr;

// Asked before Qt Quick's factory: for an item with attached states, Qt Quick's interface (asked
// of the factories after this one) wrapped; for a window's announcement, its own.
QAccessibleInterface* statesFactory(const QString&, QObject* object) {
    if (auto* announcement = dynamic_cast<Announcement*>(object)) return new AnnouncementInterface(announcement);
    if (!object || object == g_building || !registry().contains(object)) return nullptr;
    g_building = object;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    g_building = nullptr;
    return inner ? new StatesInterface(object, inner) : nullptr;
}

// The factories are asked from the last installed: this one goes after Qt Quick's, which each
// window installs as it is made.
void installLast() {
    QAccessible::removeFactory(statesFactory);
    QAccessible::installFactory(statesFactory);
}

}  // namespace

VeltoAccessibleAttached::VeltoAccessibleAttached(QObject* item) : QObject(item), item_(item), key_(item) {
    registry().insert(item, this);
    installLast();
    watchRenames();
    // An interface Qt made for the item before it had these states is made anew.
    QTimer::singleShot(0, this, &VeltoAccessibleAttached::adopt);
}

VeltoAccessibleAttached::~VeltoAccessibleAttached() {
    // (By the address it was entered under: the item is already on its way out.)
    if (registry().value(key_) == this) registry().remove(key_);
}

VeltoAccessibleAttached* VeltoAccessibleAttached::of(QObject* item, bool create) {
    if (!item) return nullptr;
    if (VeltoAccessibleAttached* states = registry().value(item)) return states;
    return create ? qobject_cast<VeltoAccessibleAttached*>(qmlAttachedPropertiesObject<VeltoAccessible>(item, true)) : nullptr;
}

void VeltoAccessibleAttached::adopt() {
    if (!item_ || !QAccessible::isActive()) return;
    installLast();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item_);
    if (iface && !dynamic_cast<StatesInterface*>(iface)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void VeltoAccessibleAttached::setExpandable(bool expandable) {
    if (expandable_ == expandable) return;
    expandable_ = expandable;
    emit changed();
}

void VeltoAccessibleAttached::setExpanded(bool expanded) {
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    emit changed();
    if (!expandable_) return;
    QAccessible::State flipped;
    flipped.expanded = true;
    flipped.collapsed = true;
    announceStates(flipped);
}

void VeltoAccessibleAttached::setDisabled(bool disabled) {
    if (disabled_ == disabled) return;
    disabled_ = disabled;
    emit changed();
    QAccessible::State flipped;
    flipped.disabled = true;
    announceStates(flipped);
}

void VeltoAccessibleAttached::announceStates(const QAccessible::State& flipped) {
    if (!item_ || !QAccessible::isActive()) return;
    QAccessibleStateChangeEvent event(item_, flipped);
    QAccessible::updateAccessibility(&event);
}

void VeltoAccessibleAttached::setRole(int role) {
    if (role_ == role) return;
    role_ = role;
    emit changed();
}

void VeltoAccessibleAttached::setChecked(bool checked) {
    const bool first = !checkedSet_;
    checkedSet_ = true;
    if (checked_ == checked && !first) return;
    checked_ = checked;
    emit changed();
    QAccessible::State flipped;
    flipped.checked = true;
    announceStates(flipped);
}

void VeltoAccessibleAttached::setName(const QString& name) {
    if (name_ == name) return;
    name_ = name;
    emit changed();
    if (item_ && QAccessible::isActive()) {
        QAccessibleEvent event(item_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void VeltoAccessibleAttached::announce(const QString& text) { announce(item_, text); }

void VeltoAccessibleAttached::announceCurrent(const QString& text) {
    auto* item = qobject_cast<QQuickItem*>(item_);
    if (!item) return;
    std::erase_if(utterances(), [item](const Utterance& u) { return u.fromValue && u.valueOf == item; });
    const size_t before = utterances().size();
    announce(item, text);
    if (utterances().size() > before) {
        utterances().back().valueOf = item;
        utterances().back().fromValue = true;
    }
}

void VeltoAccessibleAttached::announce(QObject* near, const QString& text) {
    const QString said = text.trimmed();
    if (!near || said.isEmpty() || !QAccessible::isActive()) return;
    QWindow* window = qobject_cast<QWindow*>(near);
    if (auto* item = qobject_cast<QQuickItem*>(near)) window = item->window();
    // A window that is not shown says nothing: Orca would not present it anyway.
    if (!window || !window->isVisible()) return;
    installLast();
    watchRenames();
    utterances().push_back({window, said, clock().elapsed(), false, g_renaming, !g_renaming.isNull()});
    scheduleNext(0);
}

}  // namespace velto::ui::kit
