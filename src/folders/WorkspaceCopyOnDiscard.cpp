#include "folders/WorkspaceCopyOnDiscard.h"

#include "api/APIError.h"


namespace velto::folders {

WorkspaceCopyOnDiscard WorkspaceCopyOnDiscard::decide(const std::optional<QString>& remoteId, bool awaitingAnswer,
                                                      bool sentEarlier) {
    if (remoteId) return deleteCopy(*remoteId);
    if (awaitingAnswer) return deleteWhenTheAnswerArrives();
    if (sentEarlier) return createAgainThenDelete();
    return nothingThere();
}

WorkspaceCopyOnDiscard::AfterFailedCreateAgain WorkspaceCopyOnDiscard::forError(const std::exception_ptr& error) {
    if (!error) return AfterFailedCreateAgain::refuse;
    try {
        std::rethrow_exception(error);
    } catch (const api::APIError& apiError) {
        return apiError.kind() == api::APIError::Kind::network ? AfterFailedCreateAgain::discardOnPhoneOnly
                                                               : AfterFailedCreateAgain::refuse;
    } catch (const api::TransportError&) {
        return AfterFailedCreateAgain::discardOnPhoneOnly;
    } catch (...) {
        return AfterFailedCreateAgain::refuse;
    }
}

}  // namespace velto::folders
