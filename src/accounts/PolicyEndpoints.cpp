#include "accounts/PolicyEndpoints.h"
#include "api/ServiceConnection.h"

namespace velto::accounts {

QCoro::Task<model::OrganizationPolicy> organizationPolicy(api::VeltoClient& client) {
    const QString path = QStringLiteral("policy");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<model::OrganizationPolicy>(bytes, path);
}

QCoro::Task<model::PolicyFeatures> policyFeatures(api::VeltoClient& client) {
    const QString path = QStringLiteral("policy/features");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<model::PolicyFeatures>(bytes, path);
}

}  // namespace velto::accounts
