#pragma once
// The service the Ask previews and view tests talk to: the fake service (tests/fakes), signed in
// as a preview user, with the chat surface's three stored chats and one workspace meeting, and
// scripted answers for what the previews show: the model menu (choosing "fails" is refused), file
// uploads (a file named "slow…" never finishes uploading), signed links (an id starting with
// "gone" is not found; every other one opens the same small picture) and a question's stream
// (the pieces in `streamed`, then it stays open). 127.0.0.1 only; nothing is kept.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace velto::api {
class VeltoClient;
struct SessionTokens;
}  // namespace velto::api
namespace velto::fakes {
class FakeVeltoService;
}

namespace velto::ask::views {

class AskPreviewService : public QObject {
    Q_OBJECT
public:
    explicit AskPreviewService(QObject* parent = nullptr);
    ~AskPreviewService() override;
    [[nodiscard]] QUrl rootUrl() const;
    // The preview user's tokens, for a client built elsewhere.
    [[nodiscard]] api::SessionTokens tokens() const;
    // A client of this service, signed in as the preview user.
    [[nodiscard]] std::unique_ptr<api::VeltoClient> makeClient() const;
    // How many menus were asked for.
    [[nodiscard]] int menuRequests() const;
    // The text pieces a question's stream sends before it stays open.
    QStringList streamed;
    // Menus answer with a refusal.
    bool menuFails = false;

private:
    std::unique_ptr<fakes::FakeVeltoService> service_;
    QString accessToken_;
    QString refreshToken_;
};

}  // namespace velto::ui::ask
