#include "accounts/PolicyEndpoints.h"
#include "api/ServiceConnection.h"

namespace velto::accounts {

QCoro::Task<OrganizationPolicy> organizationPolicy(api::VeltoClient& client) {
    const QString path = QStringLiteral("policy");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<OrganizationPolicy>(bytes, path);
}

QCoro::Task<PolicyFeatures> policyFeatures(api::VeltoClient& client) {
    const QString path = QStringLiteral("policy/features");
    auto request = api::areaOf<api::ServiceConnection>(&client)->send({.path = path});
    const QByteArray bytes = co_await request;
    co_return api::ServiceConnection::decodeData<PolicyFeatures>(bytes, path);
}

}  // namespace velto::accounts
