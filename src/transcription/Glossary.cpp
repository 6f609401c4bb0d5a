#include "transcription/Glossary.h"

#include "core/Preferences.h"

#include <nlohmann/json.hpp>

namespace velto::transcription {

Glossary::Glossary(GlossaryTermsSource& source, core::Preferences* preferences, QObject* parent)
    : QObject(parent), source_(source), preferences_(preferences) {}

core::Preferences& Glossary::preferences() const { return preferences_ ? *preferences_ : core::Preferences::shared(); }

std::string Glossary::cacheKey(const QString& owner) { return "glossary." + owner.toStdString(); }

QStringList Glossary::termTexts() const {
    QStringList out;
    for (const GlossaryTerm& t : terms_) out.push_back(t.term);
    return out;
}

void Glossary::setTerms(std::vector<GlossaryTerm> terms) {
    if (terms == terms_) return;
    terms_ = std::move(terms);
    emit termsChanged();
}

void Glossary::setOwner(std::optional<QString> owner) {
    if (owner != ownerId_) {
        ownerId_ = std::move(owner);
        emit ownerIdChanged();
    }
    if (ownerId_) {
        setTerms(loadCached(*ownerId_).value_or(std::vector<GlossaryTerm>{}));
    } else {
        setTerms({});
    }
}

std::optional<std::vector<GlossaryTerm>> Glossary::loadCached(const QString& owner) const {
    const auto stored = preferences().value(cacheKey(owner));
    if (!stored) return std::nullopt;
    try {
        if (stored->is_string()) return decodeGlossaryTerms(nlohmann::json::parse(stored->get<std::string>()));
        return decodeGlossaryTerms(*stored);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<void> Glossary::refresh() {
    if (!ownerId_) co_return;
    const QString owner = *ownerId_;
    QPointer<Glossary> self(this);

    GlossaryFetch fetch;
    try {
        auto task = source_.knowledgeTerms();
        fetch = co_await task;
    } catch (...) {
        fetch = GlossaryFetch{GlossaryFetch::Outcome::failed, {}};
    }
    if (!self) co_return;

    switch (fetch.outcome) {
    case GlossaryFetch::Outcome::fetched:
        if (ownerId_ != owner) co_return;
        setTerms(fetch.terms);
        try {
            preferences().setValue(cacheKey(owner), encodeGlossaryTerms(fetch.terms));
        } catch (const std::exception&) {
            preferences().remove(cacheKey(owner));
        }
        break;
    case GlossaryFetch::Outcome::forbidden:
        preferences().remove(cacheKey(owner));
        if (ownerId_ == owner) setTerms({});
        break;
    case GlossaryFetch::Outcome::failed:
        break;
    }
}

}  // namespace velto::transcription
