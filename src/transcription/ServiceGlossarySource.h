#pragma once
// The glossary's terms from the service: GET "knowledge/terms" as the signed-in user, answered with
// {"data": [{"term": …, "aliases": […]}, …]}. A forbidden answer means the user may not have terms;
// any other failure (transport, server, sign-in, an answer that does not decode) keeps the last ones.

#include "transcription/Glossary.h"

namespace velto::api {
class VeltoClient;
}

namespace velto::transcription {

class ServiceGlossarySource final : public GlossaryTermsSource {
public:
    // The client must outlive the source.
    explicit ServiceGlossarySource(api::VeltoClient& client) : client_(client) {}

    QCoro::Task<GlossaryFetch> knowledgeTerms() override;

    static constexpr const char* path = "knowledge/terms";

private:
    api::VeltoClient& client_;
};

}  // namespace velto::transcription
