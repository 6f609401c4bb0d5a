// The browser sign-in's way back into the application: a callback address as it arrives over the
// local socket (strict encoded form) or from the desktop (text), handed to a pending sign-in and
// read for its code or error; and the query string of the start address, which must give back
// exactly the pairs it was made from whatever the values hold.
#include "FuzzSupport.h"
#include "accounts/AccountPlatform.h"
#include "accounts/ServerSignIn.h"

#include <QUrl>
#include <fuzzer/FuzzedDataProvider.h>

using namespace velto;
using namespace velto::accounts;

namespace {

void callback(const QUrl& url) {
    const auto reply = ServerSignIn::Reply::parse(url);
    if (reply.kind == ServerSignIn::Reply::Kind::code) VELTO_FUZZ_CHECK(!reply.text.isEmpty());

    ServerSignInFlow flow(QStringLiteral("velto"), [](const QUrl&) { return true; });
    auto pending = flow.start(QUrl(QStringLiteral("http://127.0.0.1:9/auth/google/start")));
    const bool accepted = flow.handleCallback(url);
    VELTO_FUZZ_CHECK(accepted == (url.scheme().compare(QLatin1String("velto"), Qt::CaseInsensitive) == 0 &&
                                  url.host() == QLatin1String("auth")));
    if (!accepted) flow.cancelPending();
    VELTO_FUZZ_CHECK(!flow.hasPending());
    const auto result = fuzz::finish(std::move(pending));
    VELTO_FUZZ_CHECK(result.has_value() == accepted);
    if (accepted) VELTO_FUZZ_CHECK(*result == url);
}

void query(FuzzedDataProvider& input) {
    static const QString names[] = {QStringLiteral("client"), QStringLiteral("code_challenge"),
                                    QStringLiteral("lang"), QStringLiteral("email")};
    std::vector<std::pair<QString, QString>> pairs;
    const size_t count = input.ConsumeIntegralInRange<size_t>(1, 4);
    for (size_t i = 0; i < count; ++i)
        pairs.emplace_back(names[i], QString::fromStdString(input.ConsumeRandomLengthString(64)));
    // Split as a server would: on "&", then on the first "="; the values' bytes percent-decoded.
    const QByteArray text = ServerSignIn::queryString(pairs).toLatin1();
    const QList<QByteArray> items = text.split('&');
    VELTO_FUZZ_CHECK(items.size() == qsizetype(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        const QByteArray& item = items[qsizetype(i)];
        const qsizetype equals = item.indexOf('=');
        VELTO_FUZZ_CHECK(equals > 0);
        VELTO_FUZZ_CHECK(QString::fromLatin1(item.left(equals)) == pairs[i].first);
        const QByteArray value = item.mid(equals + 1);
        VELTO_FUZZ_CHECK(!value.contains('=') && !value.contains('+') && !value.contains(' ') && !value.contains('#'));
        VELTO_FUZZ_CHECK(QByteArray::fromPercentEncoding(value) == pairs[i].second.toUtf8());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegral<uint8_t>() % 3) {
    case 0: {
        const std::string bytes = input.ConsumeRemainingBytesAsString();
        callback(QUrl::fromEncoded(QByteArray::fromStdString(bytes), QUrl::StrictMode));
        break;
    }
    case 1:
        callback(QUrl(QString::fromStdString(input.ConsumeRemainingBytesAsString())));
        break;
    default:
        query(input);
        break;
    }
    return 0;
}
