#pragma once
// The organisation policy endpoints of the service client: GET "policy" and GET "policy/features",
// each with the stored access token and the usual single refresh; failures are the client's
// (APIError; an undecodable answer is APIError::network with the unexpected-response text).
#include "accounts/model/Policy.h"
#include "api/AccountRecords.h"

#include <qcoro/qcorotask.h>

namespace velto::api {
class VeltoClient;
}

namespace velto::accounts {

QCoro::Task<model::OrganizationPolicy> organizationPolicy(api::VeltoClient& client);
QCoro::Task<model::PolicyFeatures> policyFeatures(api::VeltoClient& client);

}  // namespace velto::accounts
