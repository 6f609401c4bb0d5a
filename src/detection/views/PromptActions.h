#pragma once
// What a prompt view shows and answers: when it was shown, its deadline, the ignore entry's text,
// and one invokable per answer. A prompt that the panel has taken away or replaced is retired:
// its answers do nothing from then on, so a control of a view that is gone (an open menu entry, a
// late click) can never answer a prompt twice or answer the next one.

#include "detection/prompts/MeetingPromptPanel.h"

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace velto::detection::views {

class PromptActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime shownAt READ shownAt WRITE setShownAt NOTIFY changed)
    Q_PROPERTY(QDateTime deadline READ deadline WRITE setDeadline NOTIFY changed)
    Q_PROPERTY(QString ignoreTitle READ ignoreTitle WRITE setIgnoreTitle NOTIFY changed)
    Q_PROPERTY(bool retired READ retired NOTIFY retiredChanged)

public:
    explicit PromptActions(QObject* parent = nullptr) : QObject(parent) {}
    static PromptActions* forOffer(const detection::prompts::OfferPrompt& prompt, QObject* parent = nullptr);
    static PromptActions* forEnded(const detection::prompts::EndedPrompt& prompt, QObject* parent = nullptr);

    QDateTime shownAt() const { return shownAt_; }
    void setShownAt(const QDateTime& at);
    QDateTime deadline() const { return deadline_; }
    void setDeadline(const QDateTime& at);
    QString ignoreTitle() const { return ignoreTitle_; }
    void setIgnoreTitle(const QString& title);
    bool retired() const { return retired_; }
    void retire();

    Q_INVOKABLE void transcribe() { answer(QStringLiteral("transcribe"), transcribe_); }
    Q_INVOKABLE void dismiss() { answer(QStringLiteral("dismiss"), dismiss_); }
    Q_INVOKABLE void ignore() { answer(QStringLiteral("ignore"), ignore_); }
    Q_INVOKABLE void keep() { answer(QStringLiteral("keep"), keep_); }
    Q_INVOKABLE void stop() { answer(QStringLiteral("stop"), stop_); }

signals:
    void changed();
    void retiredChanged();
    // Every answer given, by name ("transcribe", "dismiss", "ignore", "keep", "stop").
    void answered(const QString& answer);

private:
    void answer(const QString& name, const detection::prompts::Action& action);

    QDateTime shownAt_, deadline_;
    QString ignoreTitle_;
    bool retired_ = false;
    detection::prompts::Action transcribe_, dismiss_, ignore_, keep_, stop_;
};

}  // namespace velto::detection::views
