// The service's records decoded straight from JSON: every strict record reader of the client and
// of the account model, bare, in {"data": …} and in lists, plus the readers of stored and parked
// sessions and of the access token's claims, and the integration records. A record either decodes
// or throws its decoding error.
#include "FuzzSupport.h"
#include "accounts/KeychainStores.h"
#include "accounts/ParkedAccounts.h"
#include "accounts/model/AccountRecords.h"
#include "accounts/model/Passkey.h"
#include "accounts/model/Policy.h"
#include "api/AccountRecords.h"
#include "api/CalendarRecords.h"
#include "api/Decoding.h"
#include "api/Jwt.h"
#include "api/LoginResponse.h"
#include "api/OrganizationRecords.h"
#include "api/ShareRecords.h"
#include "api/SpeakerRecords.h"
#include "api/TokenStore.h"
#include "api/TranscriptRecords.h"
#include "api/WorkspaceRecords.h"
#include "integrations/IntegrationCatalog.h"
#include "integrations/IntegrationSettings.h"

#include <functional>
#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace velto;
using json = nlohmann::json;

namespace {

// A decoder may refuse the input only with an exception of its own kind (or nlohmann's, which
// the model readers wrap); anything else escaping is a fault.
template <class T>
void decodeAll(const json& value) {
    try {
        (void)api::wire::decode<T>(value);
    } catch (const api::DecodingError&) {
    } catch (const accounts::model::RecordError&) {
    }
    try {
        (void)api::wire::decode<api::Envelope<T>>(value);
    } catch (const api::DecodingError&) {
    } catch (const accounts::model::RecordError&) {
    }
    try {
        (void)api::wire::decode<api::Envelope<std::vector<T>>>(value);
    } catch (const api::DecodingError&) {
    } catch (const accounts::model::RecordError&) {
    }
}

// Records outside the client's reader: their own error type, or a json error.
template <class T>
void decodeModel(const json& value) {
    try {
        (void)T::fromJson(value);
    } catch (const accounts::model::RecordError&) {
    } catch (const api::DecodingError&) {
    } catch (const json::exception&) {
    } catch (const std::invalid_argument&) {
    }
}

using Decoder = std::function<void(const json&)>;

const std::vector<Decoder>& decoders() {
    static const std::vector<Decoder> all = {
        decodeAll<api::AccountLanguage>,
        decodeAll<api::ChoiceList>,
        decodeAll<api::CalendarEventPayload>,
        [](const json& v) { decodeAll<api::MetadataEnvelope<std::vector<api::CalendarEventPayload>, api::CalendarEventsMetadata>>(v); },
        decodeAll<api::LoginResponse>,
        decodeAll<api::WorkspaceSummary>,
        decodeAll<api::WorkspaceSettingsRole>,
        decodeAll<api::WorkspaceSettingsMember>,
        decodeAll<api::DeviceAccount>,
        decodeAll<api::MeetingShareLink>,
        decodeAll<api::SpeakerPayload>,
        decodeAll<api::DirectoryPerson>,
        decodeAll<api::ServiceSpeaker>,
        decodeAll<api::ServerTranscript::Line>,
        decodeAll<api::MeetingTag>,
        decodeAll<api::WorkspaceTag>,
        decodeAll<api::TopicGenerationStatus>,
        decodeAll<api::MeetingStage>,
        decodeAll<api::WorkspaceMeeting>,
        decodeAll<api::MeetingAccessSummary>,
        decodeAll<accounts::model::AccountState>,
        decodeAll<accounts::model::OrganizationPolicy>,
        decodeAll<accounts::model::PolicyFeatures>,
        decodeAll<accounts::model::Passkey::SignInOptions>,
        decodeAll<accounts::model::Passkey::RegistrationOptions>,
        decodeAll<accounts::model::Passkey::Summary>,
        decodeModel<api::SessionTokens>,
        decodeModel<accounts::ParkedAccount>,
        decodeAll<integrations::IntegrationInfo>,
        decodeAll<integrations::IntegrationAction>,
        decodeAll<integrations::IntegrationOptionsPage>,
        decodeAll<integrations::IntegrationSettingValue>,
        // The catalogue entry by entry: only a "data" that is not a list fails.
        [](const json& v) {
            try {
                (void)integrations::decodeCatalogue(v);
            } catch (const api::DecodingError&) {
            }
        },
    };
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto& all = decoders();
    const size_t which = input.ConsumeIntegralInRange<size_t>(0, all.size());
    const std::string text = input.ConsumeRemainingBytesAsString();
    const QByteArray bytes = QByteArray::fromStdString(text);

    // Stored bytes of the keyring and the parked accounts, and a token's claims: never throw.
    (void)accounts::decodeTokens(bytes);
    (void)accounts::decodeParkedAccounts(bytes);
    (void)api::jwtStringClaim(QStringLiteral("sub"), QString::fromUtf8(bytes));

    json value;
    try {
        value = api::wire::parse(bytes);
    } catch (const api::DecodingError&) {
        return 0;
    }
    if (which == all.size()) {
        for (const auto& decode : all) decode(value);
    } else {
        all[which](value);
    }
    return 0;
}
