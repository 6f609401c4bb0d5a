#pragma once
// The errors that reach the screens from the service client.
//  APIError               every failed service call (the cases below);
//  SingleSignOnRequired   a 403 whose "error" is "sso_required";
//  TwoStepSignInRequired  a sign-in answer that asks for a second step;
//  VerificationCooldown   the verification e-mail was asked for too soon;
//  TransportError         a transport failure of a stream, handed on unchanged.
// Each has a localized description and value equality.
#include <QString>
#include <exception>
#include <optional>
#include <string>

namespace velto::api {

class APIError : public std::exception {
public:
    enum class Kind { unauthorized, signInExpired, forbidden, server, network, notFound };

    static APIError unauthorized(std::optional<QString> message = std::nullopt);
    static APIError signInExpired(std::optional<QString> message = std::nullopt);
    static APIError forbidden(std::optional<QString> message = std::nullopt);
    static APIError server(int status, std::optional<QString> message = std::nullopt);
    static APIError network(QString text);
    static APIError notFound();
    // The network case with the offline text.
    static APIError offline();

    [[nodiscard]] Kind kind() const { return kind_; }
    // unauthorized, signInExpired, forbidden, server: the body's message, if any.
    [[nodiscard]] const std::optional<QString>& message() const { return message_; }
    // server: the status code (0 for an answer that was not HTTP).
    [[nodiscard]] int status() const { return status_; }
    // network: its text.
    [[nodiscard]] const QString& text() const { return text_; }

    [[nodiscard]] QString localizedDescription() const;
    [[nodiscard]] const char* what() const noexcept override { return what_.c_str(); }

    bool operator==(const APIError& other) const {
        return kind_ == other.kind_ && message_ == other.message_ && status_ == other.status_ && text_ == other.text_;
    }

private:
    APIError(Kind kind, std::optional<QString> message, int status, QString text);
    Kind kind_;
    std::optional<QString> message_;
    int status_ = 0;
    QString text_;
    std::string what_;
};

class SingleSignOnRequired : public std::exception {
public:
    explicit SingleSignOnRequired(std::optional<QString> message = std::nullopt);
    [[nodiscard]] const std::optional<QString>& message() const { return message_; }
    // The message, else "core.account.error.sso_required".
    [[nodiscard]] QString localizedDescription() const;
    [[nodiscard]] const char* what() const noexcept override { return what_.c_str(); }
    bool operator==(const SingleSignOnRequired& other) const { return message_ == other.message_; }

private:
    std::optional<QString> message_;
    std::string what_;
};

class TwoStepSignInRequired : public std::exception {
public:
    TwoStepSignInRequired(QString pendingToken, bool passkeyAvailable)
        : pendingToken_(std::move(pendingToken)), passkeyAvailable_(passkeyAvailable) {}
    [[nodiscard]] const QString& pendingToken() const { return pendingToken_; }
    [[nodiscard]] bool passkeyAvailable() const { return passkeyAvailable_; }
    [[nodiscard]] const char* what() const noexcept override { return "a second sign-in step is required"; }
    bool operator==(const TwoStepSignInRequired& other) const {
        return pendingToken_ == other.pendingToken_ && passkeyAvailable_ == other.passkeyAvailable_;
    }

private:
    QString pendingToken_;
    bool passkeyAvailable_ = false;
};

class VerificationCooldown : public std::exception {
public:
    VerificationCooldown(int seconds, APIError underlying)
        : seconds_(seconds < 1 ? 1 : seconds), underlying_(std::move(underlying)) {}
    [[nodiscard]] int seconds() const { return seconds_; }
    [[nodiscard]] const APIError& underlying() const { return underlying_; }
    [[nodiscard]] QString localizedDescription() const { return underlying_.localizedDescription(); }
    [[nodiscard]] const char* what() const noexcept override { return underlying_.what(); }
    bool operator==(const VerificationCooldown& other) const {
        return seconds_ == other.seconds_ && underlying_ == other.underlying_;
    }

private:
    int seconds_;
    APIError underlying_;
};

// A transport failure of a stream (no connection, time-out, lost connection), with Qt's error code.
class TransportError : public std::exception {
public:
    TransportError(int code, QString description);
    [[nodiscard]] int code() const { return code_; }
    [[nodiscard]] const QString& description() const { return description_; }
    [[nodiscard]] const char* what() const noexcept override { return what_.c_str(); }

private:
    int code_;
    QString description_;
    std::string what_;
};

// What a failure says to the user: a service error's localized description, else its what().
[[nodiscard]] QString describeError(const std::exception& error);

}  // namespace velto::api
