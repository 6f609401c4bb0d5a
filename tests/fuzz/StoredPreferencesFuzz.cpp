// The device's preference file as another process or an older version may have left it: read,
// every key read as every type, an account's view of it (its own keys, adopted device-wide ones,
// data kept as Base64 and lists of text), then one value changed and written: the file read back
// holds every value as it was, with the change.
#include "FuzzSupport.h"
#include "accounts/AccountPreferences.h"
#include "core/Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

using namespace velto;
using namespace velto::core;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString base = QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir folder(base + QStringLiteral("/velto-fuzz-XXXXXX"));
    if (!folder.isValid()) fuzz::broken("no temporary folder");
    const QString path = folder.filePath(QStringLiteral("preferences.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) fuzz::broken("cannot write the file");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    Preferences stored(path);
    const std::vector<std::string> keys = stored.keys();
    std::set<std::string> bare;
    for (const std::string& key : keys) {
        (void)stored.boolValue(key);
        (void)stored.intValue(key);
        (void)stored.doubleValue(key);
        (void)stored.stringValue(key);
        (void)stored.stringListValue(key);
        if (key.rfind("account.", 0) != 0) bare.insert(key);
    }
    nlohmann::json before = nlohmann::json::object();
    for (const std::string& key : stored.keys()) before[key] = *stored.value(key);

    // An account that adopts every device-wide key: what it reads moves under its own name.
    accounts::AccountPreferences account(QStringLiteral("U1"), stored, bare);
    for (const std::string& key : keys) {
        const std::string own = key.rfind("account.U1.", 0) == 0 ? key.substr(11) : key;
        (void)account.string(own);
        (void)account.boolean(own);
        (void)account.data(own);
        (void)account.strings(own);
    }
    nlohmann::json expected = nlohmann::json::object();
    for (const std::string& key : stored.keys()) expected[key] = *stored.value(key);
    // Nothing is lost on the way: a value stays under its key or moved under the account's.
    for (const auto& [key, value] : before.items()) {
        const auto kept = expected.find(key);
        const auto moved = expected.find("account.U1." + key);
        VELTO_FUZZ_CHECK((kept != expected.end() && *kept == value) || (moved != expected.end() && *moved == value));
    }

    stored.setValue("fuzz.changed", nlohmann::json::array({1, "two"}));
    expected["fuzz.changed"] = nlohmann::json::array({1, "two"});
    Preferences again(path);
    nlohmann::json read = nlohmann::json::object();
    for (const std::string& key : again.keys()) read[key] = *again.value(key);
    VELTO_FUZZ_CHECK(read == expected);
    return 0;
}
