#include "recorder/RecorderFailures.h"

#include "api/APIError.h"
#include "audio/Capture.h"
#include "core/Paths.h"
#include "recorder/RecorderServices.h"

namespace velto::recorder {

QString describeProblem(const QString& reason) {
    if (!core::paths::saysDiskIsFull(reason)) return reason;
    // The store's and the encoder's own words name neither the disk nor the folder.
    return core::paths::fullDiskAdvice(core::paths::appSupportDirectory()) +
           QStringLiteral(". What was recorded so far is kept.");
}

QString describeFailure(std::exception_ptr error) {
    return describeProblem(describeRawFailure(std::move(error)));
}

QString describeRawFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const api::APIError& failure) {
        return failure.localizedDescription();
    } catch (const audio::MicrophoneCaptureError& failure) {
        return failure.localizedDescription();
    } catch (const audio::SystemAudioCaptureError& failure) {
        return failure.localizedDescription();
    } catch (const RecorderLibraryError& failure) {
        return failure.localizedDescription();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace velto::recorder
