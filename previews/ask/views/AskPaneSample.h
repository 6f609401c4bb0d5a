#pragma once
// The live meeting's Ask pane for the previews and view tests: one meeting known to the service as
// "remote-42", an account that may read meetings and notes, the dock store and a client of the
// loopback preview service, installed as the Ask environment's. A sample sets what its view shows
// (no live id, the capabilities withheld, a question held in its check or refused) on objects of
// its own, and the defaults come back when it goes. Nothing leaves the machine.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velto::ask {
class AskSession;
}

namespace velto::ask::views {

class AskPaneSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The meeting has its service id (else a meeting kept on this computer).
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY changed)
    // The account may read meetings and notes.
    Q_PROPERTY(bool allowed READ allowed WRITE setAllowed NOTIFY changed)
    // The pane's conversation; made when first asked for.
    Q_PROPERTY(velto::ask::AskSession* session READ session NOTIFY changed)

public:
    explicit AskPaneSample(QObject* parent = nullptr);
    ~AskPaneSample() override;

    // The shared sample as the Ask environment's, with its defaults (a fixture's set-up).
    static void installDefault();

    [[nodiscard]] bool live() const;
    void setLive(bool on);
    [[nodiscard]] bool allowed() const;
    void setAllowed(bool on);
    [[nodiscard]] velto::ask::AskSession* session() const;

    // The question asked about the meeting and held in its check until release (refused then
    // with `refusal`, or with none sent nothing either way).
    Q_INVOKABLE void askAndHold(const QString& question);
    Q_INVOKABLE void release(const QString& refusal);

    struct Kit;

signals:
    void changed();
    void released(QString refusal);

private:
    Kit* kit_;
    std::optional<QString> refusal_;
};

}  // namespace velto::ui::ask
