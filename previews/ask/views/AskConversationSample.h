#pragma once
// A conversation for the conversation view's previews and tests: two answered turns with their
// citations, sources, model notes and an e-mail draft, then, by `phase`, nothing more
// ("answered"), a question under way with part of its answer ("streaming"), a question with no
// answer yet ("thinking"), an answer stopped part way ("stopped") or a question that failed
// ("failed"). Its questions go to the loopback preview service.
#include "ask/AskSession.h"
#include "api/VeltoClient.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace velto::api {
class VeltoClient;
}

namespace velto::ask::views {

class AskPreviewService;

class AskConversationSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase WRITE setPhase NOTIFY sessionChanged)
    Q_PROPERTY(velto::ask::AskSession* session READ session NOTIFY sessionChanged)
    // The raw answer of the first turn, markers included.
    Q_PROPERTY(QString firstAnswer READ firstAnswer CONSTANT)

public:
    explicit AskConversationSample(QObject* parent = nullptr);
    ~AskConversationSample() override;

    [[nodiscard]] QString phase() const { return phase_; }
    void setPhase(const QString& phase);
    [[nodiscard]] velto::ask::AskSession* session() const { return session_.get(); }
    [[nodiscard]] static QString firstAnswer();

    // The desktop clipboard's text (tests).
    Q_INVOKABLE static QString clipboardText();
    // A conversation of one answered turn whose answer is the given text, citing 1 and 2.
    Q_INVOKABLE void showAnswer(const QString& answer);

signals:
    void sessionChanged();

private:
    void rebuild(std::vector<api::AskTurn> turns);
    api::VeltoClient& client();

    QString phase_ = QStringLiteral("answered");
    std::unique_ptr<velto::ask::AskSession> session_;
    std::unique_ptr<AskPreviewService> service_;
    std::unique_ptr<api::VeltoClient> client_;
};

}  // namespace velto::ui::ask
