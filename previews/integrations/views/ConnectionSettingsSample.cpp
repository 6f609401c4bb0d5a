#include "integrations/views/ConnectionSettingsSample.h"

#include <nlohmann/json.hpp>

namespace velto::integrations::views {

using nlohmann::json;

namespace {

// Time that never waits: every lookup of the samples searches at once.
class InstantClock final : public core::Clock {
public:
    [[nodiscard]] QDateTime now() const override { return core::Clock::system().now(); }
    [[nodiscard]] std::chrono::nanoseconds monotonic() const override { return core::Clock::system().monotonic(); }
    [[nodiscard]] std::chrono::nanoseconds bootTime() const override { return core::Clock::system().bootTime(); }
    QCoro::Task<> sleep(std::chrono::milliseconds) override { co_return; }
    QCoro::Task<> sleepCountingSuspend(std::chrono::milliseconds) override { co_return; }
};

const QStringList channelNames{"general", "design",  "engineering", "launch", "marketing", "product", "random",
                               "research", "sales", "support", "team-updates", "weekly-sync"};
constexpr int pageSize = 5;

json field(const char* key, const char* label, const char* kind, const char* source, json extra = json::object()) {
    json out{{"key", key}, {"label", label}, {"kind", kind}, {"source", source}};
    out.update(extra);
    return out;
}

IntegrationSettingsDefinition definitionOfTheSample() {
    const json options = json::array({{{"value", "each"}, {"label", "After each meeting"}},
                                      {{"value", "daily"}, {"label", "Once a day"}},
                                      {{"value", "weekly"}, {"label", "Once a week"}}});
    const json include = json::array({{{"value", "summary"}, {"label", "Summary"}},
                                      {{"value", "actions"}, {"label", "Action items"}},
                                      {{"value", "transcript"}, {"label", "Transcript link"}}});
    const json posting = json::array({
        field("enabled", "Post recaps", "toggle", "static", {{"help", "Send a recap of each meeting to your workspace."}}),
        field("title", "Recap title", "text", "static", {{"required", true}, {"help", "Shown above every recap."}}),
        field("channel", "Channel", "choice", "remote", {{"options_from", "channels"}}),
        field("also", "Also post to", "multi_choice", "remote", {{"options_from", "channels"}}),
        field("frequency", "How often", "choice", "static", {{"options", options}}),
        field("include", "Include", "multi_choice", "static", {{"options", include}}),
        field("workspace", "Workspace", "info", "static", {{"help", "Connected through your browser."}}),
    });
    const json notes = json::array({
        field("mentions", "Mention attendees", "toggle", "static"),
        field("signature", "Signature", "text", "static"),
    });
    return IntegrationSettingsDefinition::fromJson(json{
        {"version", 1},
        {"groups", json::array({{{"key", "posting"}, {"label", "Posting"}}, {{"key", "notes"}, {"label", "Notes"}}})},
        {"sections", json::array({{{"key", "recaps"}, {"title", "Meeting recaps"},
                                   {"description", "Where and how recaps are posted after your meetings."},
                                   {"group", "posting"}, {"enabled_by", "enabled"}, {"fields", posting}},
                                  {{"key", "notes"}, {"title", "Notes"}, {"group", "notes"}, {"fields", notes}}})},
        {"option_sources", json::array({{{"key", "channels"}, {"depends_on", json::array()}}})},
    });
}

}  // namespace

IntegrationSettingsDefinition sampleSettingsDefinition() { return definitionOfTheSample(); }

core::Clock& instantClock() {
    static InstantClock clock;
    return clock;
}

namespace {

IntegrationInfo::Connection sampleConnection() {
    return IntegrationInfo::Connection::fromJson(json{
        {"id", "conn-sample"},
        {"integration_slug", "team-chat"},
        {"scope", "personal"},
        {"status", "connected"},
        {"settings",
         {{"recaps",
           {{"enabled", true},
            {"title", "Meeting recap"},
            {"channel", {{"id", "general"}, {"label", "#general"}}},
            {"also", json::array({{{"id", "design"}, {"label", "#design"}}, {{"id", "launch"}, {"label", "#launch"}}})},
            {"frequency", "each"},
            {"include", json::array({"summary", "actions"})},
            {"workspace", {{"id", "acme"}, {"label", "Acme Inc.", }, {"url", "https://chat.example.com/acme"}}}}}}},
    });
}

}  // namespace

ConnectionSettingsSample::ConnectionSettingsSample(QObject* parent)
    : QObject(parent), clock_(std::make_unique<InstantClock>()), connection_(sampleConnection()) {
    rebuild();
}

ConnectionSettingsSample::~ConnectionSettingsSample() = default;

void ConnectionSettingsSample::setSetup(const QString& setup) {
    if (setup == setup_) return;
    setup_ = setup;
    rebuild();
}

void ConnectionSettingsSample::setPickerState(const QString& state) {
    if (state == pickerState_) return;
    pickerState_ = state;
    rebuild();
}

void ConnectionSettingsSample::setOnly(const QString& only) {
    if (only == only_) return;
    only_ = only;
    rebuild();
}

void ConnectionSettingsSample::setEditable(bool editable) {
    if (editable == editable_) return;
    editable_ = editable;
    rebuild();
}

void ConnectionSettingsSample::setSaveFails(bool fails) {
    if (fails == saveFails_) return;
    saveFails_ = fails;
    rebuild();
}

QCoro::Task<std::optional<IntegrationOptionsPage>> ConnectionSettingsSample::answer(QString query, std::optional<QString> cursor,
                                                                                   bool fails, bool hangs) {
    ++searches_;
    emit countsChanged();
    if (hangs) {
        // The page of a loading sample never comes.
        auto waiting = core::Clock::system().sleep(std::chrono::hours(24));
        co_await waiting;
        co_return std::nullopt;
    }
    if (fails) co_return std::nullopt;
    QStringList matching;
    for (const auto& name : channelNames)
        if (name.contains(query.trimmed(), Qt::CaseInsensitive)) matching << name;
    const int start = cursor ? cursor->toInt() : 0;
    IntegrationOptionsPage page;
    for (int i = start; i < std::min(int(matching.size()), start + pageSize); ++i)
        page.options.push_back({matching[i], QStringLiteral("#") + matching[i], std::nullopt});
    if (start + pageSize < matching.size()) page.nextCursor = QString::number(start + pageSize);
    co_return page;
}

void ConnectionSettingsSample::rebuild() {
    if (model_) model_->deleteLater();
    if (picker_) picker_->deleteLater();
    connection_ = sampleConnection();

    auto* model = new ConnectionSettingsModel(definitionOfTheSample(), only_.isEmpty() ? std::nullopt : std::optional<QString>(only_), this);
    QPointer<ConnectionSettingsSample> self(this);
    ConnectionSettingsModel::Service service;
    service.save = [self](QString sectionKey, IntegrationSettingValues changes) -> QCoro::Task<std::optional<QString>> {
        if (!self) co_return std::nullopt;
        json sent = json::object();
        for (const auto& [key, value] : changes) sent[key.toStdString()] = json::parse(value.toJson().dump());
        self->lastChanges_ = QString::fromStdString(sent.dump());
        ++self->saves_;
        emit self->countsChanged();
        if (self->saveFails_) co_return QStringLiteral("The service could not save these settings.");
        // As the integrations model does after a save: the refreshed connection comes back.
        auto& saved = self->connection_.settings[sectionKey];
        for (const auto& [key, value] : changes) saved[key] = value;
        if (self->model_) self->model_->setConnection(self->service(), self->connection_, self->editable_, *self->clock_);
        co_return std::nullopt;
    };
    service.search = [self](QString, QString, QString query, std::optional<QString> cursor,
                            std::map<QString, QString>) -> QCoro::Task<std::optional<IntegrationOptionsPage>> {
        if (!self) co_return std::nullopt;
        auto answering = self->answer(std::move(query), std::move(cursor), false, false);
        co_return co_await answering;
    };
    service_ = service;
    model->setConnection(service, connection_, editable_, *clock_);
    model_ = model;

    if (setup_ == QLatin1String("edited")) {
        if (auto* card = model->card(QStringLiteral("recaps"))) {
            card->setText(QStringLiteral("title"), QString());
            card->setValue(QStringLiteral("channel"), IntegrationSettingValue::option({"launch", "#launch", std::nullopt}));
            card->setTicked(QStringLiteral("include"), QStringLiteral("transcript"), true);
        }
    }

    const bool fails = pickerState_ == QLatin1String("failed");
    const bool hangs = pickerState_ == QLatin1String("loading");
    auto search = [self, fails, hangs](QString query, std::optional<QString> cursor) -> QCoro::Task<std::optional<IntegrationOptionsPage>> {
        if (!self) co_return std::nullopt;
        auto answering = self->answer(std::move(query), std::move(cursor), fails, hangs);
        co_return co_await answering;
    };
    const auto chosen = std::vector<IntegrationRemoteOption>{{"design", "#design", std::nullopt}, {"launch", "#launch", std::nullopt}};
    picker_ = new RemotePickerModel(*clock_, search,
                                    {.label = QStringLiteral("Channels"), .isMulti = true, .clearable = true,
                                     .value = IntegrationSettingValue::options(chosen), .reloadKey = {},
                                     .open = pickerState_ != QLatin1String("closed")},
                                    this);
    if (pickerState_ == QLatin1String("more")) picker_->showMore();
    emit modelChanged();
}

}  // namespace velto::integrations::views
