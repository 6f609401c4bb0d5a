#include "detection/views/PromptActions.h"

namespace velto::detection::views {

PromptActions* PromptActions::forOffer(const detection::prompts::OfferPrompt& prompt, QObject* parent) {
    auto* a = new PromptActions(parent);
    a->shownAt_ = prompt.shownAt;
    a->deadline_ = prompt.deadline;
    a->ignoreTitle_ = prompt.ignoreTitle;
    a->transcribe_ = prompt.transcribe;
    a->dismiss_ = prompt.dismiss;
    a->ignore_ = prompt.ignore;
    return a;
}

PromptActions* PromptActions::forEnded(const detection::prompts::EndedPrompt& prompt, QObject* parent) {
    auto* a = new PromptActions(parent);
    a->shownAt_ = prompt.shownAt;
    a->deadline_ = prompt.deadline;
    a->keep_ = prompt.keep;
    a->stop_ = prompt.stop;
    return a;
}

void PromptActions::setShownAt(const QDateTime& at) {
    if (at == shownAt_) return;
    shownAt_ = at;
    emit changed();
}

void PromptActions::setDeadline(const QDateTime& at) {
    if (at == deadline_) return;
    deadline_ = at;
    emit changed();
}

void PromptActions::setIgnoreTitle(const QString& title) {
    if (title == ignoreTitle_) return;
    ignoreTitle_ = title;
    emit changed();
}

void PromptActions::retire() {
    if (retired_) return;
    retired_ = true;
    emit retiredChanged();
}

void PromptActions::answer(const QString& name, const detection::prompts::Action& action) {
    if (retired_) return;
    emit answered(name);
    // The action may take the prompt away (and retire this object) while it runs.
    const detection::prompts::Action copy = action;
    if (copy) copy();
}

}  // namespace velto::detection::views
