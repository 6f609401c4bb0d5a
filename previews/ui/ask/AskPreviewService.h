#pragma once
// A loopback stand-in of the service's Ask routes for the previews and view tests: the model menu
// (choosing "fails" is refused), file uploads (a file named "slow…" never finishes uploading),
// signed links (an id starting with "gone" is not found), and the chat surface's three stored
// chats and one workspace meeting. 127.0.0.1 only; nothing is kept.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace velto::api {
class VeltoClient;
}

namespace velto::ui::ask {

class AskPreviewService : public QObject {
    Q_OBJECT
public:
    explicit AskPreviewService(QObject* parent = nullptr);
    ~AskPreviewService() override;
    [[nodiscard]] QUrl rootUrl() const;
    // A client of this service, signed in with preview tokens.
    [[nodiscard]] std::unique_ptr<api::VeltoClient> makeClient() const;
    // How many menus were asked for.
    [[nodiscard]] int menuRequests() const { return menuRequests_; }
    QString selected = QStringLiteral("claude-sonnet");
    // The text pieces a question's stream sends before it stays open.
    QStringList streamed;
    // Menus answer with a server error.
    bool menuFails = false;

private:
    void answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& path, const QByteArray& body);
    [[nodiscard]] QByteArray menu() const;

    std::unique_ptr<QTcpServer> server_;
    int menuRequests_ = 0;
    int uploads_ = 0;
};

}  // namespace velto::ui::ask
