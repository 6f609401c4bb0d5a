#include "integrations/views/SendToIntegrationSample.h"

#include "core/Clock.h"

#include <nlohmann/json.hpp>

namespace velto::integrations::views {

using nlohmann::json;

namespace {

json chatDefinition() {
    return {{"version", 1},
            {"groups", json::array()},
            {"option_sources", json::array({{{"key", "channels"}, {"depends_on", json::array()}}})},
            {"message_target", {{"option_source", "channels"}, {"default_section", "recaps"}, {"default_field", "channel"}}},
            {"sections", json::array({{{"key", "recaps"},
                                       {"title", "Recaps"},
                                       {"fields", json::array({{{"key", "channel"},
                                                                {"label", "Channel"},
                                                                {"kind", "choice"},
                                                                {"source", "remote"},
                                                                {"options_from", "channels"},
                                                                {"help", "Recaps go to this channel unless you choose another."}}})}}})}};
}

json chatConnection(const std::string& id, const std::string& label, json settings) {
    return {{"id", id},
            {"integration_slug", "slack"},
            {"scope", "personal"},
            {"status", "connected"},
            {"label", label},
            {"capabilities", json::array({"post_message"})},
            {"settings", settings}};
}

std::vector<PostingTarget> sampleTargets(const QString& setup) {
    if (setup == QLatin1String("nothing")) return {};
    json connections = json::array();
    if (setup == QLatin1String("choose")) {
        connections.push_back(chatConnection("conn_team", "Team workspace", json::object()));
    } else {
        connections.push_back(chatConnection("conn_team", "Team workspace",
                                              {{"recaps", {{"channel", {{"id", "C01"}, {"label", "#product-weekly"}}}}}}));
        connections.push_back(chatConnection("conn_side", "Side project", json::object()));
    }
    const json integration{{"slug", "slack"},        {"name", "Slack"},         {"description", "Team chat"},
                           {"category", "messaging"}, {"scope", "personal"},   {"auth", "oauth"},
                           {"capabilities", json::array({"post_message"})},    {"settings", chatDefinition()},
                           {"available", true},      {"can_manage", true},     {"connections", connections}};
    const IntegrationInfo info = IntegrationInfo::fromJson(integration);
    std::vector<PostingTarget> out;
    for (const auto& connection : info.connections) out.push_back({info, connection});
    return out;
}

IntegrationAction sampleAction(const QString& status, const std::optional<QString>& label) {
    json value{{"id", "act_sample"}, {"integration_slug", "slack"}, {"kind", "message"}, {"target", "C01"}, {"status", status.toStdString()}};
    if (label) value["target_label"] = label->toStdString();
    if (status == QLatin1String("sent")) value["url"] = "https://slack.example.com/archives/C01/p1";
    if (status == QLatin1String("failed")) value["failure"] = "channel_archived";
    return IntegrationAction::fromJson(value);
}

}  // namespace

// Answers at once, without a service.
class SendToIntegrationSample::Ports final : public integrations::views::MessagePorts {
public:
    Ports(QString setup, QObject* parent) : MessagePorts(parent), setup_(std::move(setup)), targets_(sampleTargets(setup_)) {}
    [[nodiscard]] std::vector<PostingTarget> postingTargets() const override { return targets_; }
    QCoro::Task<SendResult> postMessage(PostingTarget, IntegrationMessageBody body) override {
        ++posts;
        lastLabel = body.targetLabel;
        const QString status = setup_ == QLatin1String("sent") || setup_ == QLatin1String("failed") ? setup_ : QStringLiteral("pending");
        co_return SendResult{sampleAction(status, body.targetLabel), std::nullopt};
    }
    QCoro::Task<std::optional<IntegrationOptionsPage>> sourceOptions(PostingTarget, QString query, std::optional<QString>) override {
        IntegrationOptionsPage page;
        for (const char* label : {"#product-weekly", "#design", "#general"}) {
            const QString text = QString::fromLatin1(label);
            if (query.isEmpty() || text.contains(query, Qt::CaseInsensitive))
                page.options.push_back({QStringLiteral("C_") + text.mid(1), text, std::nullopt});
        }
        co_return page;
    }
    QCoro::Task<std::optional<IntegrationAction>> actionStatus(QString) override {
        if (setup_ == QLatin1String("pending")) co_return sampleAction(QStringLiteral("pending"), lastLabel);
        co_return sampleAction(QStringLiteral("sent"), lastLabel);
    }
    int posts = 0;

private:
    QString setup_;
    std::vector<PostingTarget> targets_;
    std::optional<QString> lastLabel;
};

SendToIntegrationSample::SendToIntegrationSample(QObject* parent) : QObject(parent) { rebuild(); }

SendToIntegrationSample::~SendToIntegrationSample() { delete model_.data(); }

void SendToIntegrationSample::setSetup(const QString& setup) {
    if (setup == setup_) return;
    setup_ = setup;
    rebuild();
}

void SendToIntegrationSample::setContent(const QString& content) {
    if (content == content_) return;
    content_ = content;
    rebuild();
}

int SendToIntegrationSample::posts() const { return ports_ ? ports_->posts : 0; }

void SendToIntegrationSample::rebuild() {
    delete model_.data();
    delete ports_;
    ports_ = new Ports(setup_, this);
    SendToIntegrationModel::Hooks hooks;
    hooks.openSettings = [this](const QString&, const QString&) {
        ++settingsOpened_;
        emit countsChanged();
    };
    hooks.openUrl = [this](const QUrl&) {
        ++opened_;
        emit countsChanged();
        return true;
    };
    const auto content = content_ == QLatin1String("text")
                             ? SendToIntegrationModel::Content::text(QStringLiteral("Notes from today: ship on Friday."))
                             : SendToIntegrationModel::Content::recap(QStringLiteral("wmt_1"));
    model_ = new SendToIntegrationModel(*ports_, content, core::Clock::system(), std::move(hooks), this);
    connect(model_.data(), &SendToIntegrationModel::changed, this, &SendToIntegrationSample::countsChanged);
    if (setup_ == QLatin1String("pending") || setup_ == QLatin1String("sent") || setup_ == QLatin1String("failed")) model_->send();
    emit modelChanged();
}

// ---- The choice menu

ChoiceMenuSample::ChoiceMenuSample(QObject* parent) : QObject(parent), model_(new ChoiceMenuModel(this)) { rebuild(); }

void ChoiceMenuSample::setSetup(const QString& setup) {
    if (setup == setup_) return;
    setup_ = setup;
    rebuild();
}

void ChoiceMenuSample::setDisabled(bool disabled) {
    if (disabled == disabled_) return;
    disabled_ = disabled;
    rebuild();
}

QVariantMap ChoiceMenuSample::empty() const {
    if (setup_ != QLatin1String("empty")) return ChoiceMenuModel::emptyRow(std::nullopt);
    api::IntegrationAvailability availability;
    availability.message = QStringLiteral("Connect a document app to save notes.");
    availability.action = api::IntegrationAvailability::Action{QStringLiteral("connect"), QStringLiteral("Connect Notion"),
                                                               QStringLiteral("notion"), std::nullopt};
    return ChoiceMenuModel::emptyRow(availability);
}

void ChoiceMenuSample::rebuild() {
    auto make = [](const char* id, const char* title, const char* detail, bool available) {
        api::Choice choice;
        choice.id = QString::fromLatin1(id);
        choice.title = QString::fromUtf8(title);
        if (detail) choice.detail = QString::fromUtf8(detail);
        choice.availability.available = available;
        return choice;
    };
    std::vector<api::Choice> choices;
    const api::IntegrationAvailability::Action reconnect{QStringLiteral("reconnect"), QStringLiteral("Reconnect Notion"),
                                                         QStringLiteral("notion"), QStringLiteral("conn_notion")};
    if (setup_ == QLatin1String("single")) {
        choices.push_back(make("notion:team", "Team notes", "Notion", true));
    } else if (setup_ == QLatin1String("unavailable")) {
        auto choice = make("notion:team", "Team notes", "Notion", false);
        choice.availability.message = QStringLiteral("Notion needs to be reconnected.");
        choice.availability.action = reconnect;
        choices.push_back(choice);
    } else if (setup_ == QLatin1String("menu")) {
        choices.push_back(make("notion:team", "Team notes", "Notion", true));
        auto broken = make("notion:old", "Old workspace", "Notion", false);
        broken.availability.message = QStringLiteral("Notion needs to be reconnected.");
        broken.availability.action = reconnect;
        choices.push_back(broken);
        auto locked = make("drive:shared", "Shared drive", "Google Drive", false);
        locked.availability.message = QStringLiteral("Only the drive's owner can save here.");
        choices.push_back(locked);
    }
    ChoiceMenuModel::Inputs inputs;
    inputs.choices = std::move(choices);
    inputs.single = [](const api::Choice& choice) { return QStringLiteral("Save to ") + choice.title; };
    inputs.several = QStringLiteral("Save to…");
    inputs.disabled = disabled_;
    inputs.pick = [this](const api::Choice& choice) {
        picked_ = choice.id;
        emit changed();
    };
    inputs.act = [this](const api::IntegrationAvailability::Action& action) {
        acted_ = action.kind;
        emit changed();
    };
    model_->setInputs(std::move(inputs));
    emit changed();
}

}  // namespace velto::integrations::views
