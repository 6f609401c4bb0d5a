#pragma once
// The signed-in user's custom terms. The service keeps them; the glossary fetches them, holds them
// for the views and the engines, and caches them per user in the preferences under
// "glossary.<owner>" so they are there at once after the next launch or account switch.
// Lives on the main thread.

#include "transcription/GlossaryTerm.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace velto::core {
class Preferences;
}

namespace velto::transcription {

// The outcome of fetching the terms from the service.
struct GlossaryFetch {
    enum class Outcome {
        fetched,    // `terms` holds the service's list
        forbidden,  // the service refuses the user the terms
        failed,     // network, server, not signed in …: the last known terms stay
    };
    Outcome outcome = Outcome::failed;
    std::vector<GlossaryTerm> terms;
};

// Where the terms come from: GET "knowledge/terms" as the signed-in user.
class GlossaryTermsSource {
public:
    virtual ~GlossaryTermsSource() = default;
    virtual QCoro::Task<GlossaryFetch> knowledgeTerms() = 0;
};

class Glossary : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ownerId READ ownerIdText NOTIFY ownerIdChanged)
    Q_PROPERTY(QStringList termTexts READ termTexts NOTIFY termsChanged)
public:
    // `preferences` defaults to the process-wide store; both must outlive the glossary.
    explicit Glossary(GlossaryTermsSource& source, core::Preferences* preferences = nullptr, QObject* parent = nullptr);

    [[nodiscard]] const std::vector<GlossaryTerm>& terms() const { return terms_; }
    [[nodiscard]] const std::optional<QString>& ownerId() const { return ownerId_; }
    [[nodiscard]] QString ownerIdText() const { return ownerId_.value_or(QString()); }
    [[nodiscard]] QStringList termTexts() const;

    // Shows the owner's cached terms at once (none without an owner or a cache); does not fetch.
    void setOwner(std::optional<QString> owner);
    // Fetches the owner's terms. Never throws and logs nothing. A forbidden answer clears the terms
    // and the cache; other failures keep both. A result that arrives after the owner changed is dropped.
    QCoro::Task<void> refresh();

    // The owner's cached terms; none when missing or when the entry does not decode.
    [[nodiscard]] std::optional<std::vector<GlossaryTerm>> loadCached(const QString& owner) const;

    static std::string cacheKey(const QString& owner);

signals:
    void termsChanged();
    void ownerIdChanged();

private:
    void setTerms(std::vector<GlossaryTerm> terms);
    core::Preferences& preferences() const;

    std::vector<GlossaryTerm> terms_;
    GlossaryTermsSource& source_;
    std::optional<QString> ownerId_;
    core::Preferences* preferences_;
};

}  // namespace velto::transcription
