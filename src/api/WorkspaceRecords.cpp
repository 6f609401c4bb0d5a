#include "api/WorkspaceRecords.h"

#include "core/Dates.h"

#include <QSet>

namespace velto::api {

using store::model::CallApp;
using store::model::callAppFromText;

namespace {
using wire::json;
using wire::lenientText;
}  // namespace

nlohmann::ordered_json MeetingTag::toJson() const {
    nlohmann::ordered_json out;
    out["id"] = id.toStdString();
    out["name"] = name.toStdString();
    out["source"] = source == Source::generated ? "generated" : "person";
    return out;
}

MeetingTag MeetingTag::fromJson(const json& value) {
    wire::requireObject(value, "tag");
    MeetingTag tag{wire::required<QString>(value, "id"), wire::required<QString>(value, "name")};
    const QString source = wire::required<QString>(value, "source");
    if (source == QLatin1String("generated")) tag.source = Source::generated;
    else if (source == QLatin1String("person")) tag.source = Source::person;
    else throw DecodingError("unknown tag source");
    return tag;
}

WorkspaceTag WorkspaceTag::fromJson(const json& value) {
    wire::requireObject(value, "workspace tag");
    return {wire::required<QString>(value, "id"), wire::required<QString>(value, "name"),
            wire::optional<int64_t>(value, "meeting_count")};
}

TopicGenerationStatus TopicGenerationStatus::fromJson(const json& value) {
    wire::requireObject(value, "status");
    return {wire::required<QString>(value, "status"), wire::optional<QString>(value, "error"),
            wire::optional<QString>(value, "message")};
}

MeetingStage MeetingStage::fromJson(const json& value) {
    wire::requireObject(value, "stage");
    MeetingStage stage;
    stage.stage = wire::required<QString>(value, "stage");
    const auto status = wire::lenient<QString>(value, "status").value_or(QString());
    if (status == QLatin1String("pending")) stage.status = Status::pending;
    else if (status == QLatin1String("ready")) stage.status = Status::ready;
    else if (status == QLatin1String("failed")) stage.status = Status::failed;
    else stage.status = Status::running;
    stage.outcome = wire::lenient<QString>(value, "outcome");
    stage.error = lenientText(value, "error");
    stage.updatedAt = wire::lenient<QDateTime>(value, "updated_at");
    return stage;
}

const MeetingStage* WorkspaceMeeting::stage() const {
    for (const MeetingStage& s : stages)
        if (s.stage == QLatin1String("notes")) return &s;
    return nullptr;
}

WorkspaceMeeting WorkspaceMeeting::fromJson(const json& value) {
    wire::requireObject(value, "meeting");
    WorkspaceMeeting m;
    m.id = wire::required<QString>(value, "id");
    m.userId = wire::required<QString>(value, "user_id");
    m.ownerName = wire::optional<QString>(value, "owner_name");
    m.title = wire::required<QString>(value, "title");
    m.isUntitled = wire::lenient<bool>(value, "untitled").value_or(false);
    m.kind = wire::required<QString>(value, "kind");
    m.startedAt = wire::required<QDateTime>(value, "started_at");
    m.durationSeconds = wire::optional<int64_t>(value, "duration_seconds");
    m.hasNote = wire::required<bool>(value, "has_note");
    m.segmentCount = wire::required<int64_t>(value, "segment_count");
    m.tags = wire::optional<std::vector<MeetingTag>>(value, "tags").value_or(std::vector<MeetingTag>{});
    if (auto level = wire::lenient<QString>(value, "access_level")) {
        if (*level == QLatin1String("creator")) m.accessLevel = MeetingAccessLevel::creator;
        else if (*level == QLatin1String("collaborator")) m.accessLevel = MeetingAccessLevel::collaborator;
        else m.accessLevel = MeetingAccessLevel::viewer;
    }
    if (const json* actions = wire::member(value, "actions"); actions && actions->is_object()) {
        for (auto it = actions->begin(); it != actions->end(); ++it) {
            try {
                m.actions.emplace(QString::fromStdString(it.key()), accounts::model::PolicyFeature::fromJson(it.value()));
            } catch (...) {
            }
        }
    }
    m.seriesUid = lenientText(value, "series_uid");
    m.clientId = lenientText(value, "client_id");
    m.folderIds = wire::lenient<std::vector<QString>>(value, "folder_ids");
    m.inPerson = wire::lenient<bool>(value, "in_person").value_or(false);
    if (const json* stages = wire::member(value, "stages"); stages && stages->is_array()) {
        for (const json& element : *stages) {
            try {
                m.stages.push_back(MeetingStage::fromJson(element));
            } catch (...) {
            }
        }
    }
    if (auto app = wire::lenient<QString>(value, "call_app")) m.callApp = callAppFromText(*app).value_or(CallApp::other);
    return m;
}

nlohmann::ordered_json WorkspaceMeeting::toJson() const {
    nlohmann::ordered_json out;
    out["id"] = id.toStdString();
    out["user_id"] = userId.toStdString();
    if (ownerName) out["owner_name"] = ownerName->toStdString();
    out["title"] = title.toStdString();
    out["untitled"] = isUntitled;
    out["kind"] = kind.toStdString();
    out["started_at"] = core::dates::formatInternetDateTime(startedAt);
    if (durationSeconds) out["duration_seconds"] = *durationSeconds;
    out["has_note"] = hasNote;
    out["segment_count"] = segmentCount;
    nlohmann::ordered_json tagList = nlohmann::ordered_json::array();
    for (const auto& tag : tags) tagList.push_back(tag.toJson());
    out["tags"] = tagList;
    if (accessLevel) {
        static const char* names[] = {"creator", "collaborator", "viewer"};
        out["access_level"] = names[int(*accessLevel)];
    }
    nlohmann::ordered_json actionMap = nlohmann::ordered_json::object();
    for (const auto& [key, feature] : actions) actionMap[key.toStdString()] = feature.toJson();
    out["actions"] = actionMap;
    if (seriesUid) out["series_uid"] = seriesUid->toStdString();
    if (clientId) out["client_id"] = clientId->toStdString();
    if (folderIds) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& id : *folderIds) list.push_back(id.toStdString());
        out["folder_ids"] = list;
    }
    out["in_person"] = inPerson;
    nlohmann::ordered_json stageList = nlohmann::ordered_json::array();
    for (const auto& s : stages) {
        static const char* statuses[] = {"pending", "running", "ready", "failed"};
        nlohmann::ordered_json stage;
        stage["stage"] = s.stage.toStdString();
        stage["status"] = statuses[int(s.status)];
        if (s.outcome) stage["outcome"] = s.outcome->toStdString();
        if (s.error) stage["error"] = s.error->toStdString();
        if (s.updatedAt) stage["updated_at"] = core::dates::formatInternetDateTime(*s.updatedAt);
        stageList.push_back(stage);
    }
    out["stages"] = stageList;
    if (callApp) out["call_app"] = rawText(*callApp).toStdString();
    return out;
}

FolderVisibility folderVisibilityFromJson(const json& value) {
    const QString text = wire::decode<QString>(value);
    if (text == QLatin1String("organization")) return FolderVisibility::organization;
    if (text == QLatin1String("link")) return FolderVisibility::link;
    return FolderVisibility::isPrivate;
}

MeetingAccessSummary::FolderEntry MeetingAccessSummary::FolderEntry::fromJson(const json& value) {
    wire::requireObject(value, "folder entry");
    FolderEntry entry{wire::required<QString>(value, "folder_id"), wire::required<QString>(value, "name")};
    if (const json* v = wire::member(value, "visibility"); v && !v->is_null()) {
        try {
            entry.visibility = folderVisibilityFromJson(*v);
        } catch (...) {
        }
    }
    entry.audience = lenientText(value, "audience");
    return entry;
}

MeetingAccessSummary MeetingAccessSummary::fromJson(const json& value) {
    wire::requireObject(value, "access summary");
    MeetingAccessSummary s;
    s.summary = wire::required<QString>(value, "summary");
    s.everyone = wire::lenient<bool>(value, "everyone").value_or(false);
    s.peopleCount = wire::lenient<int64_t>(value, "people_count").value_or(0);
    s.recorderUserId = wire::lenient<QString>(value, "recorder_user_id");
    s.recorderName = lenientText(value, "recorder_name");
    s.folders = wire::lenient<std::vector<FolderEntry>>(value, "folders").value_or(std::vector<FolderEntry>{});
    s.otherFolders = wire::lenient<int64_t>(value, "other_folders").value_or(0);
    s.shareLinks = wire::lenient<int64_t>(value, "share_links").value_or(0);
    return s;
}

}  // namespace velto::api
