#include "ui/signin/SignInSupport.h"

#include "accounts/AccountPlatform.h"
#include "accounts/AccountStore.h"
#include "core/Strings.h"

#include <QTextBoundaryFinder>

namespace velto::ui::signin {

int characterCount(const QString& text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

bool isNumericText(const QString& text) {
    if (text.isEmpty()) return false;
    for (const char32_t point : text.toUcs4())
        if (QChar::category(point) != QChar::Number_DecimalDigit) return false;
    return true;
}

QString trimSpacesAndTabs(const QString& text) { return accounts::AccountStore::trimmed(text); }

QString describeSignInError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const api::APIError& failure) {
        return failure.localizedDescription();
    } catch (const api::SingleSignOnRequired& failure) {
        return failure.localizedDescription();
    } catch (const api::VerificationCooldown& failure) {
        return failure.localizedDescription();
    } catch (const accounts::SignInError& failure) {
        return failure.localizedDescription();
    } catch (const accounts::PasskeyUnavailable& failure) {
        return failure.localizedDescription();
    } catch (const accounts::ServerSignInError& failure) {
        return failure.localizedDescription();
    } catch (...) {
        return core::strings::text("core.account.sign_in.failed");
    }
}

SignInFailure SignInFailure::of(std::exception_ptr error) {
    SignInFailure sorted;
    try {
        std::rethrow_exception(error);
    } catch (const accounts::SignInCancelled&) {
        sorted.kind = Kind::cancelled;
        return sorted;
    } catch (const api::TwoStepSignInRequired& required) {
        sorted.kind = Kind::twoStep;
        sorted.twoStep = required;
        return sorted;
    } catch (const api::SingleSignOnRequired& required) {
        sorted.kind = Kind::singleSignOn;
        sorted.description = required.localizedDescription();
        return sorted;
    } catch (const api::APIError& failure) {
        sorted.apiKind = failure.kind();
    } catch (...) {
    }
    sorted.description = describeSignInError(error);
    return sorted;
}

}  // namespace velto::ui::signin
