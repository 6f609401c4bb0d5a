// libsecret pulls in GLib, whose headers use the word "signals": include it before any Qt header.
#include <libsecret/secret.h>

#include "platform/keychain/Keychain.h"

#include "core/Logging.h"

#include <memory>

namespace velto::keychain {

VELTO_LOGGING_CATEGORY(lcKeychain, "velto.keychain")

namespace {

const SecretSchema* schema() {
    static const SecretSchema value = {
        "velto.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &value;
}

struct ErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct ValueUnref {
    void operator()(SecretValue* v) const { secret_value_unref(v); }
};

// The error's domain and code only: a Secret Service message never carries an item's content, but
// there is no need to print more than the kind of failure.
void logFailure(const char* what, const Slot& slot, const GError* error) {
    qCWarning(lcKeychain, "keyring %s of \"%s\" failed: %s", what, qPrintable(slot.account),
              error ? error->message : "unknown error");
}

}  // namespace

ReadResult SecretServiceKeychain::read(const Slot& slot) {
    const QByteArray service = slot.service.toUtf8();
    const QByteArray account = slot.account.toUtf8();
    GError* raw = nullptr;
    std::unique_ptr<SecretValue, ValueUnref> value(secret_password_lookup_binary_sync(
        schema(), nullptr, &raw, "service", service.constData(), "account", account.constData(), nullptr));
    ErrorPtr error(raw);
    if (error) {
        logFailure("read", slot, error.get());
        return ReadResult::failed();
    }
    if (!value) return ReadResult::missing();
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    if (!bytes && length > 0) return ReadResult::failed();
    return ReadResult::found(QByteArray(bytes, qsizetype(length)));
}

bool SecretServiceKeychain::write(const Slot& slot, const QByteArray& data) {
    const QByteArray service = slot.service.toUtf8();
    const QByteArray account = slot.account.toUtf8();
    const QByteArray label = (slot.service + QLatin1Char(' ') + slot.account).toUtf8();
    // Storing under the same attributes replaces the existing item's secret: the item is created once
    // and updated in place afterwards.
    std::unique_ptr<SecretValue, ValueUnref> value(
        secret_value_new(data.constData(), gssize(data.size()), "application/octet-stream"));
    GError* raw = nullptr;
    const gboolean stored = secret_password_store_binary_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value.get(), nullptr, &raw, "service",
        service.constData(), "account", account.constData(), nullptr);
    ErrorPtr error(raw);
    if (error || !stored) {
        logFailure("write", slot, error.get());
        return false;
    }
    return true;
}

DeleteStatus SecretServiceKeychain::remove(const Slot& slot) {
    const QByteArray service = slot.service.toUtf8();
    const QByteArray account = slot.account.toUtf8();
    GError* raw = nullptr;
    const gboolean removed = secret_password_clear_sync(schema(), nullptr, &raw, "service", service.constData(),
                                                        "account", account.constData(), nullptr);
    ErrorPtr error(raw);
    if (error) {
        logFailure("delete", slot, error.get());
        return DeleteStatus::failure;
    }
    return removed ? DeleteStatus::success : DeleteStatus::notFound;
}

}  // namespace velto::keychain
