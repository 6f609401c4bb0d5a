#include "api/FailureText.h"

#include "api/APIError.h"

namespace velto::api {

QString failureText(const std::exception_ptr& error, const QString& fallback) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& e) {
        return e.localizedDescription();
    } catch (const SingleSignOnRequired& e) {
        return e.localizedDescription();
    } catch (const VerificationCooldown& e) {
        return e.localizedDescription();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return fallback;
}

}  // namespace velto::api
