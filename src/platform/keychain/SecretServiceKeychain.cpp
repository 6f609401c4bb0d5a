// libsecret pulls in GLib, whose headers use the word "signals": include it before any Qt header.
#include <libsecret/secret.h>

#include "platform/keychain/Keychain.h"

#include "core/Logging.h"

#include <memory>

namespace velto::platform::keychain {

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

std::vector<QString> SecretServiceKeychain::accounts(const QString& service) {
    const QByteArray name = service.toUtf8();
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(name.constData()));
    GError* raw = nullptr;
    GList* found = secret_password_searchv_sync(schema(), attributes, SECRET_SEARCH_ALL, nullptr, &raw);
    g_hash_table_unref(attributes);
    ErrorPtr error(raw);
    std::vector<QString> out;
    if (error) {
        qCWarning(lcKeychain, "keyring listing failed: %s", error->message);
        return out;
    }
    for (GList* item = found; item; item = item->next) {
        auto* retrievable = static_cast<SecretRetrievable*>(item->data);
        GHashTable* values = secret_retrievable_get_attributes(retrievable);
        if (const auto* account = static_cast<const char*>(g_hash_table_lookup(values, "account")))
            out.push_back(QString::fromUtf8(account));
        g_hash_table_unref(values);
    }
    g_list_free_full(found, g_object_unref);
    return out;
}

}  // namespace velto::platform::keychain
