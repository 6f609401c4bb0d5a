#pragma once
// How a sign-in callback reaches the running application. The browser opens the application's own
// URL ("<scheme>://auth?code=…"); the desktop starts a second process for it, which forwards the
// URL to the first over a local socket and exits. The socket lives in the user's runtime folder
// (mode 700), is itself readable and writable by the owner only, and the receiving side checks the
// peer's user id, so no other user's process can hand the application a callback. What arrives is
// passed on only as a URL; ServerSignInFlow accepts it only for the sign-in that is pending.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace velto::accounts {

class SignInCallbackChannel : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QUrl&)>;
    // The longest forwarded URL accepted.
    static constexpr qsizetype kMaxMessageBytes = 16 * 1024;

    // Every link as its text was sent (the application routes links on their exact scheme and
    // host, which a parsed QUrl lower-cases).
    using TextHandler = std::function<void(const QString&)>;

    // `path` is the socket's full path (defaultPath() for the application).
    explicit SignInCallbackChannel(QString path, Handler handler, QObject* parent = nullptr);
    // From now on every line goes to `handler` as text instead of the URL handler.
    void setTextHandler(TextHandler handler) { textHandler_ = std::move(handler); }
    ~SignInCallbackChannel() override;

    // "<runtime folder>/<scheme>.signin".
    static QString defaultPath(const QString& scheme);

    enum class Listening {
        listening,        // this instance receives the links
        anotherInstance,  // another instance holds the socket: hand over to it, never run beside it
        unavailable,      // nobody holds it, but the socket cannot be made
    };
    // Starts listening. A socket left behind by a crashed instance is replaced; one whose holder is
    // slow to answer is not (it still lives).
    Listening listen();
    [[nodiscard]] bool isListening() const { return server_.isListening(); }
    [[nodiscard]] const QString& path() const { return path_; }

    enum class Forwarding {
        forwarded,    // written to the listening instance
        refused,      // cannot travel as one message (a line break, or kMaxMessageBytes or more): never sent
        unreachable,  // nobody took it at `path`
    };
    // Whether the text can travel as one message: one line shorter than kMaxMessageBytes in UTF-8.
    static bool canForward(const QString& text);
    // Hands the URL to the instance listening at `path`; true once it was written.
    static bool forward(const QUrl& url, const QString& path, int timeoutMs = 2000);
    // Hands a link's text to the listening instance.
    static Forwarding forwardText(const QString& text, const QString& path, int timeoutMs = 2000);

    // What a later start did with its messages: how many went over, those it could not send, and
    // whether the running instance stopped taking them.
    struct HandOver {
        int forwarded = 0;
        QStringList refused;
        bool unreachable = false;
    };
    static HandOver handOver(const QStringList& messages, const QString& path, int timeoutMs = 2000);

private:
    void onNewConnection();

    QString path_;
    Handler handler_;
    TextHandler textHandler_;
    QLocalServer server_;
};

}  // namespace velto::accounts
