#include "accounts/PolicyEndpoints.h"

namespace velto::accounts {

QCoro::Task<OrganizationPolicy> organizationPolicy(api::VeltoClient& client) {
    const QString path = QStringLiteral("policy");
    auto request = client.send({.path = path});
    const QByteArray bytes = co_await request;
    co_return api::VeltoClient::decodeData<OrganizationPolicy>(bytes, path);
}

QCoro::Task<PolicyFeatures> policyFeatures(api::VeltoClient& client) {
    const QString path = QStringLiteral("policy/features");
    auto request = client.send({.path = path});
    const QByteArray bytes = co_await request;
    co_return api::VeltoClient::decodeData<PolicyFeatures>(bytes, path);
}

}  // namespace velto::accounts
