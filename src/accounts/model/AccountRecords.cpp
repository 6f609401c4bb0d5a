#include "accounts/model/AccountRecords.h"

#include "core/Dates.h"

#include <QStringList>

namespace velto::accounts::model {

using nlohmann::json;
using nlohmann::ordered_json;
using namespace record;

// ---- User

namespace {
// Blanks are spaces, tabs and the Unicode space separators; line breaks are kept.
bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QString trimBlanks(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}
}  // namespace

QString AccountState::User::displayName() const {
    QStringList parts;
    for (const auto& part : {firstName, lastName}) {
        if (!part) continue;
        QString trimmed = trimBlanks(*part);
        if (!trimmed.isEmpty()) parts << trimmed;
    }
    if (!parts.isEmpty()) return parts.join(QLatin1Char(' '));
    return email.value_or(QString());
}

ordered_json AccountState::User::toJson() const {
    ordered_json out;
    out["id"] = text(id);
    if (email) out["email"] = text(*email);
    if (firstName) out["first_name"] = text(*firstName);
    if (lastName) out["last_name"] = text(*lastName);
    if (emailVerifiedAt) out["email_verified_at"] = core::dates::formatInternetDateTime(*emailVerifiedAt);
    return out;
}

AccountState::User AccountState::User::fromJson(const json& value) {
    requireObject(value, "user");
    User out;
    out.id = requiredString(value, "id");
    out.email = optionalString(value, "email");
    out.firstName = optionalString(value, "first_name");
    out.lastName = optionalString(value, "last_name");
    out.emailVerifiedAt = optionalDate(value, "email_verified_at");
    return out;
}

// ---- Organization

ordered_json AccountState::Organization::toJson() const {
    ordered_json out;
    out["id"] = text(id);
    out["name"] = text(name);
    out["kind"] = text(kind);
    return out;
}

AccountState::Organization AccountState::Organization::fromJson(const json& value) {
    requireObject(value, "organization");
    return {requiredString(value, "id"), requiredString(value, "name"), requiredString(value, "kind")};
}

// ---- AccountState

RightKind kindOfRight(const QString& capability) {
    if (capability == QLatin1String("members.view")) return RightKind::ownFeature;
    for (const auto* area : {"organization.", "members."})
        if (capability.startsWith(QLatin1String(area))) return RightKind::workspaceManagement;
    return RightKind::ownFeature;
}

bool grantedWithoutMap(const QString& capability) { return kindOfRight(capability) == RightKind::ownFeature; }

bool AccountState::can(const QString& capability) const {
    if (!capabilities) return grantedWithoutMap(capability);
    auto it = capabilities->find(capability);
    return it != capabilities->end() && it->second;
}

bool AccountState::grants(const QString& capability) const {
    if (!capabilities) return false;
    auto it = capabilities->find(capability);
    return it != capabilities->end() && it->second;
}

bool AccountState::canInTeam(const QString& capability) const {
    if (!organization || organization->kind != QLatin1String("team") || !capabilities) return false;
    auto it = capabilities->find(capability);
    return it != capabilities->end() && it->second;
}

ordered_json AccountState::toJson() const {
    ordered_json out;
    out["user"] = user.toJson();
    if (organization) out["organization"] = organization->toJson();
    if (capabilities) {
        ordered_json map = ordered_json::object();
        for (const auto& [key, granted] : *capabilities) map[text(key)] = granted;
        out["capabilities"] = std::move(map);
    }
    if (canCreateFolder) out["can_create_folder"] = canCreateFolder->toJson();
    return out;
}

AccountState AccountState::fromJson(const json& value) {
    requireObject(value, "account state");
    AccountState out;
    const json& user = member(value, "user");
    if (user.is_null()) throw RecordError("user: missing");
    out.user = User::fromJson(user);
    const json& organization = member(value, "organization");
    if (!organization.is_null()) out.organization = Organization::fromJson(organization);
    const json& capabilities = member(value, "capabilities");
    if (!capabilities.is_null()) {
        if (!capabilities.is_object()) throw RecordError("capabilities: expected an object");
        std::map<QString, bool> map;
        for (auto it = capabilities.begin(); it != capabilities.end(); ++it) {
            if (!it.value().is_boolean()) throw RecordError("capabilities." + it.key() + ": expected a Boolean");
            map.emplace(QString::fromStdString(it.key()), it.value().get<bool>());
        }
        out.capabilities = std::move(map);
    }
    const json& folder = member(value, "can_create_folder");
    if (!folder.is_null()) {
        try {
            out.canCreateFolder = PolicyFeature::fromJson(folder);
        } catch (const RecordError&) {
            out.canCreateFolder.reset();
        }
    }
    return out;
}

// ---- Request bodies

ordered_json LoginRequest::toJson() const {
    ordered_json out;
    out["email"] = text(email);
    out["password"] = text(password);
    return out;
}

ordered_json EmailBody::toJson() const {
    ordered_json out;
    out["email"] = text(email);
    return out;
}

ordered_json EmailCodeBody::toJson() const {
    ordered_json out;
    out["email"] = text(email);
    out["code"] = text(code);
    return out;
}

ordered_json TwoStepSignInRequest::toJson() const {
    ordered_json out;
    out["pending_authentication_token"] = text(pendingAuthenticationToken);
    out["code"] = text(code);
    return out;
}

ordered_json SignupRequest::toJson() const {
    ordered_json out;
    out["email"] = text(email);
    out["password"] = text(password);
    out["first_name"] = text(firstName);
    out["last_name"] = text(lastName);
    return out;
}

}  // namespace velto::accounts::model
