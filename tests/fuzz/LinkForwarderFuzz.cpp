// A later start handing its links to the running instance over the local socket. Any text: what
// can travel as one message (one line, under the size limit) reaches the running instance whole
// and alone; anything else is refused before it is sent, never taken for an instance that does
// not answer. Raw bytes written to the socket by hand reach the instance only as a well-formed
// line, or not at all.
#include "FuzzSupport.h"
#include "accounts/SignInCallbackChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <fuzzer/FuzzedDataProvider.h>

using namespace velto;
using namespace velto::accounts;

namespace {

struct Running {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("velto.fuzz.signin"));
    QStringList received;
    SignInCallbackChannel channel{path, {}};
    Running() {
        channel.setTextHandler([this](const QString& text) { received << text; });
        if (channel.listen() != SignInCallbackChannel::Listening::listening) fuzz::broken("the channel does not listen");
    }
};

Running& running() {
    static Running* r = new Running;
    return *r;
}

// Lets the running instance read what reached it (the socket is local: a few turns suffice).
void deliver(Running& r, qsizetype expected) {
    QElapsedTimer clock;
    clock.start();
    while (r.received.size() < expected && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

void forwarded(Running& r, const QString& text) {
    r.received.clear();
    const auto result = SignInCallbackChannel::forwardText(text, r.path, 2000);
    const bool can = SignInCallbackChannel::canForward(text);
    VELTO_FUZZ_CHECK(can == (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
                             text.toUtf8().size() < SignInCallbackChannel::kMaxMessageBytes));
    VELTO_FUZZ_CHECK(result == (can ? SignInCallbackChannel::Forwarding::forwarded : SignInCallbackChannel::Forwarding::refused));
    deliver(r, can ? 1 : 0);
    if (!can) {
        VELTO_FUZZ_CHECK(r.received.isEmpty());
        return;
    }
    VELTO_FUZZ_CHECK(r.received.size() == 1);
    // What UTF-8 carries: a lone surrogate travels as the replacement character.
    VELTO_FUZZ_CHECK(r.received.front() == QString::fromUtf8(text.toUtf8()));
}

void raw(Running& r, const QByteArray& bytes) {
    r.received.clear();
    QLocalSocket socket;
    socket.connectToServer(r.path);
    if (!socket.waitForConnected(2000)) fuzz::broken("the running instance does not answer");
    socket.write(bytes);
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    const qsizetype end = bytes.indexOf('\n');
    const QByteArray line = end < 0 ? QByteArray() : bytes.left(end);
    // Waited for only when it must arrive: one well-formed line, all that was written within the limit.
    const bool wellFormed = end >= 0 && bytes.size() <= SignInCallbackChannel::kMaxMessageBytes &&
                            QString::fromUtf8(line).toUtf8() == line;
    deliver(r, wellFormed ? 1 : 0);
    VELTO_FUZZ_CHECK(r.received.size() <= 1);
    if (wellFormed) VELTO_FUZZ_CHECK(r.received.size() == 1);
    if (!r.received.isEmpty()) VELTO_FUZZ_CHECK(r.received.front().toUtf8() == line);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    (void)running();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Running& r = running();
    const uint8_t mode = input.ConsumeIntegral<uint8_t>();
    // Long links come from repeating a piece: the limit lies far beyond what the fuzzer writes.
    const int repeat = mode & 0x80 ? input.ConsumeIntegralInRange<int>(1, 2200) : 1;
    const std::string piece = input.ConsumeRemainingBytesAsString();
    QByteArray bytes;
    for (int i = 0; i < repeat; ++i) bytes += QByteArray::fromStdString(piece);
    switch (mode % 3) {
    case 0: forwarded(r, QString::fromUtf8(bytes)); break;
    case 1: forwarded(r, QString::fromLatin1(bytes)); break;
    default: raw(r, bytes); break;
    }
    return 0;
}
