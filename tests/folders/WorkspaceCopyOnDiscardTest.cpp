// What a discard does about the workspace copy, and after a failed repeated creation.
#include "folders/WorkspaceCopyOnDiscard.h"

#include "api/APIError.h"

#include <gtest/gtest.h>
#include <stdexcept>

using velto::folders::WorkspaceCopyOnDiscard;
using After = WorkspaceCopyOnDiscard::AfterFailedCreateAgain;
namespace api = velto::api;

TEST(WorkspaceCopyOnDiscard, FirstMatchingRowDecides) {
    struct Case {
        std::optional<QString> remoteId;
        bool awaiting;
        bool sentEarlier;
        WorkspaceCopyOnDiscard expected;
    };
    const Case cases[] = {
        {QStringLiteral("r1"), true, true, WorkspaceCopyOnDiscard::deleteCopy(QStringLiteral("r1"))},
        {QStringLiteral("r1"), false, false, WorkspaceCopyOnDiscard::deleteCopy(QStringLiteral("r1"))},
        {QString(), false, false, WorkspaceCopyOnDiscard::deleteCopy(QString())},  // present, though empty
        {std::nullopt, true, true, WorkspaceCopyOnDiscard::deleteWhenTheAnswerArrives()},
        {std::nullopt, true, false, WorkspaceCopyOnDiscard::deleteWhenTheAnswerArrives()},
        {std::nullopt, false, true, WorkspaceCopyOnDiscard::createAgainThenDelete()},
        {std::nullopt, false, false, WorkspaceCopyOnDiscard::nothingThere()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkspaceCopyOnDiscard::decide(c.remoteId, c.awaiting, c.sentEarlier), c.expected)
            << c.remoteId.value_or(QStringLiteral("none")).toStdString() << c.awaiting << c.sentEarlier;
    EXPECT_NE(WorkspaceCopyOnDiscard::deleteCopy(QStringLiteral("a")), WorkspaceCopyOnDiscard::deleteCopy(QStringLiteral("b")));
    EXPECT_NE(WorkspaceCopyOnDiscard::deleteWhenTheAnswerArrives(), WorkspaceCopyOnDiscard::createAgainThenDelete());
    EXPECT_EQ(WorkspaceCopyOnDiscard::nothingThere(), WorkspaceCopyOnDiscard::nothingThere());
}

TEST(WorkspaceCopyOnDiscard, OnlyOfflineFailuresLetTheDiscardGoAhead) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        After expected;
    };
    const Case cases[] = {
        {"offline", std::make_exception_ptr(api::APIError::offline()), After::discardOnPhoneOnly},
        {"unreadable answer", std::make_exception_ptr(api::APIError::network(QStringLiteral("x"))), After::discardOnPhoneOnly},
        {"transport", std::make_exception_ptr(api::TransportError(5, QStringLiteral("cancelled"))), After::discardOnPhoneOnly},
        {"forbidden", std::make_exception_ptr(api::APIError::forbidden()), After::refuse},
        {"server", std::make_exception_ptr(api::APIError::server(500)), After::refuse},
        {"not found", std::make_exception_ptr(api::APIError::notFound()), After::refuse},
        {"sign-in expired", std::make_exception_ptr(api::APIError::signInExpired()), After::refuse},
        {"another error", std::make_exception_ptr(std::runtime_error("disk")), After::refuse},
    };
    for (const auto& c : cases) EXPECT_EQ(WorkspaceCopyOnDiscard::forError(c.error), c.expected) << c.name;
}
