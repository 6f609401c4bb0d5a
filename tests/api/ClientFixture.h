#pragma once
// A client talking to an in-process fake service on an ephemeral loopback port.
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "api/MeetingUpload.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace velto::api {
inline void PrintTo(const APIError& error, std::ostream* os) {
    *os << "APIError(kind " << int(error.kind()) << ", status " << error.status() << ", "
        << (error.message() ? error.message()->toStdString() : std::string("no message")) << ", " << error.text().toStdString() << ")";
}
}  // namespace velto::api

namespace velto::api::testing {

using fakes::FakeVeltoService;
using fakes::HttpRequest;
using fakes::HttpResponse;

// A meeting that ended just now, ten minutes long, transcribed by Whisper, with one line of the
// microphone (1 s to 3 s) saying `text`.
inline MeetingUpload endedMeetingSaying(const QString& text) {
    MeetingUpload upload;
    upload.startedAt = QDateTime::currentDateTimeUtc().addSecs(-600);
    upload.endedAt = QDateTime::currentDateTimeUtc();
    upload.transcriberId = QStringLiteral("whisper");
    upload.channels = {store::model::AudioChannel::microphone};
    store::model::TranscriptSegment line;
    line.id = QUuid::createUuid();
    line.start = 1;
    line.end = 3;
    line.text = text;
    line.channel = store::model::AudioChannel::microphone;
    upload.segments = {line};
    return upload;
}

// The fake service, its client (service, store, keys, client) and signIn() come from
// FakeServiceClient; tests sign in themselves.
class ClientTest : public ::testing::Test, protected velto::test::FakeServiceClient {
protected:
    explicit ClientTest(QString prefix = {}) : FakeServiceClient(QStringLiteral("device-key-123"), std::move(prefix)) {
        EXPECT_TRUE(listening());
    }

    // Like QCoro::waitFor, but hands on what the task throws (QCoro 0.8's waitFor never returns then).
    template <class T>
    static T wait(QCoro::Task<T>&& task) {
        return velto::test::waitOrThrow(std::move(task));
    }

    // Runs the task and returns the exception it threw, as type E (fails the test otherwise).
    template <class E, class T>
    E failure(QCoro::Task<T>&& task) {
        try {
            wait(std::move(task));
        } catch (const E& error) {
            return error;
        } catch (const std::exception& other) {
            ADD_FAILURE() << "threw another error: " << other.what();
            throw;
        }
        ADD_FAILURE() << "did not throw";
        throw std::runtime_error("did not throw");
    }

    [[nodiscard]] HttpRequest last() {
        auto all = service.http().requests();
        EXPECT_FALSE(all.isEmpty());
        return all.isEmpty() ? HttpRequest{} : all.last();
    }
    [[nodiscard]] HttpRequest lastTo(const QByteArray& method, const QString& relative) {
        auto matching = service.http().requests(method, service.v1(relative));
        EXPECT_FALSE(matching.isEmpty()) << method.constData() << " " << relative.toStdString();
        return matching.isEmpty() ? HttpRequest{} : matching.last();
    }
};

// A caller that ended as cancelled: finished, and failed with RequestCancelled, not otherwise.
inline void expectCancelled(const velto::test::TaskOutcome<void>& outcome) {
    EXPECT_TRUE(outcome.finished) << "the caller still waits for the service";
    if (!outcome.finished) return;
    try {
        if (outcome.error) std::rethrow_exception(outcome.error);
        ADD_FAILURE() << "did not fail";
    } catch (const RequestCancelled&) {
    } catch (const std::exception& other) {
        ADD_FAILURE() << "failed otherwise: " << other.what();
    }
}

}  // namespace velto::api::testing
