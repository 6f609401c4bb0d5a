#include "transcription/ServiceGlossarySource.h"

#include "api/APIError.h"
#include "api/ServiceConnection.h"

#include <nlohmann/json.hpp>

namespace velto::transcription {
namespace {

std::vector<GlossaryTerm> decodeTerms(const QByteArray& body) {
    const nlohmann::json reply = nlohmann::json::parse(body.constData(), body.constData() + body.size());
    if (!reply.is_object() || !reply.contains("data")) throw GlossaryTermDecodeError("no \"data\" in the answer");
    return decodeGlossaryTerms(reply.at("data"));
}

}  // namespace

QCoro::Task<GlossaryFetch> ServiceGlossarySource::knowledgeTerms() {
    using Outcome = GlossaryFetch::Outcome;
    try {
        auto request = api::areaOf<api::ServiceConnection>(&client_)->send(api::SendRequest{.path = QString::fromLatin1(path)});
        const QByteArray body = co_await request;
        std::vector<GlossaryTerm> terms = decodeTerms(body);
        co_return GlossaryFetch{Outcome::fetched, std::move(terms)};
    } catch (const api::APIError& error) {
        co_return GlossaryFetch{error.kind() == api::APIError::Kind::forbidden ? Outcome::forbidden : Outcome::failed, {}};
    } catch (...) {
        co_return GlossaryFetch{Outcome::failed, {}};
    }
}

}  // namespace velto::transcription
