#include "ui/home/TopicFilter.h"

#include "api/APIError.h"
#include "core/Strings.h"
#include "store/MeetingLibrary.h"

#include <QPointer>
#include <map>

namespace velto::ui::home {

TopicFilter::TopicFilter(api::VeltoClient* client, QObject* parent) : QObject(parent), service_(client) {}

void TopicFilter::setTopics(std::vector<Topic> value) {
    if (topics_ == value) return;
    topics_ = std::move(value);
    emit topicsChanged();
}
void TopicFilter::setSelected(std::optional<Topic> value) {
    if (selected_ == value) return;
    selected_ = std::move(value);
    emit selectedChanged();
}
void TopicFilter::setWorkspace(std::vector<api::WorkspaceMeeting> value) {
    if (workspace_ == value) return;
    workspace_ = std::move(value);
    emit workspaceChanged();
}
void TopicFilter::setLocal(std::set<QUuid> value) {
    if (local_ == value) return;
    local_ = std::move(value);
    emit localChanged();
}
void TopicFilter::setLoading(bool value) {
    if (loading_ == value) return;
    loading_ = value;
    emit loadingChanged();
}
void TopicFilter::setProblem(std::optional<QString> value) {
    if (problem_ == value) return;
    problem_ = std::move(value);
    emit problemChanged();
}

QCoro::Task<void> TopicFilter::load(store::MeetingLibrary* library, bool useService) {
    const QPointer<TopicFilter> self(this);
    const uint64_t ticket = ++loadTicket_;
    std::map<QString, Topic> byKey;
    std::vector<QString> order;
    if (useService && service_.connected()) {
        std::vector<api::WorkspaceTag> tags;
        try {
            auto request = service_.tags();
            tags = co_await request;
        } catch (const std::exception&) {
            tags.clear();  // the local tags alone
        }
        if (!self || ticket != loadTicket_) co_return;
        for (const api::WorkspaceTag& tag : tags) {
            if (tag.meetingCount && *tag.meetingCount < 1) continue;
            const QString key = store::MeetingTagName::key(tag.name);
            if (byKey.emplace(key, Topic{tag.name, key, tag.id}).second) order.push_back(key);
        }
    }
    std::vector<QString> names;
    try {
        if (library) names = library->popularTagNames();
    } catch (const std::exception&) {
        names.clear();
    }
    for (const QString& name : names) {
        const QString key = store::MeetingTagName::key(name);
        if (byKey.emplace(key, Topic{name, key, std::nullopt}).second) order.push_back(key);
    }
    std::vector<Topic> topics;
    topics.reserve(order.size());
    for (const QString& key : order) topics.push_back(byKey.at(key));
    setTopics(std::move(topics));
    if (selected_ && !byKey.count(selected_->key)) {
        ++selectTicket_;  // an answer still coming for the dropped topic is not wanted
        setSelected(std::nullopt);
        setProblem(std::nullopt);
        setWorkspace({});
        setLocal({});
    }
}

QCoro::Task<void> TopicFilter::select(std::optional<Topic> topic, store::MeetingLibrary* library) {
    const QPointer<TopicFilter> self(this);
    const uint64_t ticket = ++selectTicket_;
    selectStarted_ = ticket;
    setSelected(topic);
    setProblem(std::nullopt);
    if (!topic) {
        setWorkspace({});
        setLocal({});
        co_return;
    }
    setLoading(true);
    std::set<QUuid> ids;
    try {
        if (library)
            for (const QUuid& id : library->meetingIdsWithTag(topic->key))
                if (!id.isNull()) ids.insert(id);
    } catch (const std::exception&) {
        ids.clear();
    }
    setLocal(std::move(ids));
    if (!topic->serverTagId || !service_.connected()) {
        setWorkspace({});
        setLoading(false);
        co_return;
    }
    std::optional<std::vector<api::WorkspaceMeeting>> meetings;
    std::optional<QString> failure;
    try {
        auto request = service_.meetingsWithTag(*topic->serverTagId);
        meetings = co_await request;
    } catch (const std::exception& error) {
        failure = api::describeError(error);
    }
    if (!self) co_return;
    if (ticket != selectTicket_) {
        // A later selection owns the lists now; when it was a load that dropped this topic, no
        // selection is waiting and the fetch has ended.
        if (selectStarted_ == ticket) setLoading(false);
        co_return;
    }
    if (meetings) {
        setWorkspace(std::move(*meetings));
    } else {
        setWorkspace({});
        setProblem(core::strings::format("mac.tags.filter.error", {topic->name, failure.value_or(QString())}));
    }
    setLoading(false);
}

}  // namespace velto::ui::home
