// An integration's settings form as the service defines it, decoded and then used as the settings
// page uses it: every field's visibility and switch under the defaults and under empty values (a
// chain of rules that loops hides its field and never hangs), the required fields still empty,
// the fields that follow a changed key, and the help of the default message destination. Also
// the connect answer and a calendar token an earlier version stored in the keychain.
#include "FuzzSupport.h"
#include "api/Decoding.h"
#include "integrations/IntegrationEndpoints.h"
#include "integrations/IntegrationSettings.h"
#include "integrations/LegacyCalendarTokens.h"

using namespace velto;
using namespace velto::integrations;

namespace {

void useForm(const IntegrationSettingsDefinition& form) {
    (void)form.messageTargetHelp();
    for (const auto& section : form.sections) {
        VELTO_FUZZ_CHECK(form.section(section.key) != nullptr);
        IntegrationSettingValues defaults;  // the form as it first shows
        for (const auto& field : section.fields) defaults.insert_or_assign(field.key, field.defaultValue);
        const IntegrationSettingValues none;
        for (const IntegrationSettingValues* values : {static_cast<const IntegrationSettingValues*>(&defaults), &none}) {
            const IntegrationSettingValues& current = *values;
            const QSet<QString> missing = section.missingRequiredKeys(current);
            for (const auto& field : section.fields) {
                const bool active = section.isFieldActive(field, current);
                VELTO_FUZZ_CHECK(!active || section.isFieldVisible(field, current));
                (void)field.isDependencySatisfied(current);
                if (missing.contains(field.key)) VELTO_FUZZ_CHECK(section.field(field.key) != nullptr);
            }
        }
        for (const auto& field : section.fields) (void)form.dependentFields(field.key, section);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto token = LegacyCalendarTokens::storedToken(bytes))
    {
        const QByteArray body = LegacyCalendarTokens::revocationBody(*token);
        VELTO_FUZZ_CHECK(body.startsWith("token=") && !body.mid(6).contains('&') && !body.mid(6).contains('='));
    }
    api::wire::json value;
    try {
        value = api::wire::parse(bytes);
    } catch (const api::DecodingError&) {
        return 0;
    }
    try {
        (void)api::wire::decode<IntegrationConnectResponse>(value);
    } catch (const api::DecodingError&) {
    }
    const api::wire::json* const wrapped = api::wire::member(value, "data");
    for (const api::wire::json* candidate : {static_cast<const api::wire::json*>(&value), wrapped}) {
        if (!candidate) continue;
        try {
            useForm(api::wire::decode<IntegrationSettingsDefinition>(*candidate));
        } catch (const api::DecodingError&) {
        }
    }
    return 0;
}
