#pragma once
// One file of the Ask composer, from the moment it is chosen until it is removed or goes out with a
// question: uploading (neither attachment nor error), ready (an attachment) or failed (an error).
#include "api/AskRecords.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace velto::ask {

struct AskComposerFile {
    QUuid id;  // new for every entry, never the attachment's id
    QString name;
    std::optional<api::AskAttachment> attachment;
    std::optional<QString> error;
    bool usedAgain = false;  // put back from an earlier turn

    // The largest picked file that is read and uploaded: 14 MiB.
    static constexpr int64_t maxBytes = 14 * 1024 * 1024;
    static constexpr int64_t maxMebibytes = 14;

    [[nodiscard]] bool isUploading() const { return !attachment && !error; }
    [[nodiscard]] bool isReady() const { return attachment.has_value(); }
    [[nodiscard]] bool isFailed() const { return error.has_value() && !attachment; }

    // A picked file over maxBytes; what() is the localized "too large" text.
    class TooLarge : public std::runtime_error {
    public:
        TooLarge();
        [[nodiscard]] static QString localizedDescription();
    };

    friend bool operator==(const AskComposerFile&, const AskComposerFile&) = default;
};

}  // namespace velto::ask
