#pragma once
// What discarding a meeting on this device does about its copy in the workspace, decided from
// three facts about the copy's creation on the service; and, when creating the copy again failed,
// whether the discard is refused or goes ahead on the device only. Pure values and functions.
#include <QString>
#include <exception>
#include <optional>

namespace velto::folders {

struct WorkspaceCopyOnDiscard {
    enum class Kind { deleteCopy, deleteWhenTheAnswerArrives, createAgainThenDelete, nothingThere };
    Kind kind = Kind::nothingThere;
    QString remoteId;  // the copy to delete, for `deleteCopy`

    bool operator==(const WorkspaceCopyOnDiscard&) const = default;
    static WorkspaceCopyOnDiscard deleteCopy(QString remoteId) { return {Kind::deleteCopy, std::move(remoteId)}; }
    static WorkspaceCopyOnDiscard deleteWhenTheAnswerArrives() { return {Kind::deleteWhenTheAnswerArrives, {}}; }
    static WorkspaceCopyOnDiscard createAgainThenDelete() { return {Kind::createAgainThenDelete, {}}; }
    static WorkspaceCopyOnDiscard nothingThere() { return {Kind::nothingThere, {}}; }

    // An identifier (even an empty one) wins; then a create still awaiting its answer; then one
    // sent earlier without an answer; else nothing was ever asked for.
    static WorkspaceCopyOnDiscard decide(const std::optional<QString>& remoteId, bool awaitingAnswer, bool sentEarlier);

    // After the repeated creation failed: an offline or unreadable answer (APIError network) or
    // any transport error lets the discard go ahead on the device only; every other error refuses.
    enum class AfterFailedCreateAgain { refuse, discardOnPhoneOnly };
    static AfterFailedCreateAgain forError(const std::exception_ptr& error);
};

}  // namespace velto::folders
