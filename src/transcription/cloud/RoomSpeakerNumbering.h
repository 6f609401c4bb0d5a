#pragma once
// Meeting-wide numbers for the speakers a cloud provider separates in an in-person room. Provider
// labels are valid only within one stream, so each (stream serial, label) pair gets its own number,
// handed out in the order the pairs are first met, and keeps it for the rest of the meeting. The
// number becomes the speaker identifier "s<number>".

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace velto::transcription::cloud {

namespace RoomSpeaker {
// "s" followed by the number in decimal.
QString id(std::int64_t number);
// The number of a room-speaker identifier ("s" and a positive decimal without sign or leading
// zeros); none for any other text.
std::optional<std::int64_t> number(const QString& identifier);
inline bool isRoomSpeaker(const QString& identifier) { return number(identifier).has_value(); }
}  // namespace RoomSpeaker

class RoomSpeakerNumbering : public std::enable_shared_from_this<RoomSpeakerNumbering> {
public:
    struct Key {
        std::int64_t stream = 0;
        QString label;
        bool operator==(const Key&) const = default;
    };

    // One stream's handle on the numbering; a plain value, freely copied.
    struct Stream {
        std::shared_ptr<RoomSpeakerNumbering> numbering;
        std::int64_t serial = 0;
        // The identifier of this stream's label, taking the numbering's lock for the one lookup.
        [[nodiscard]] QString id(const QString& label) const;
    };

    // Numbers start after `last` (0 when negative).
    static std::shared_ptr<RoomSpeakerNumbering> make(std::int64_t last = 0);
    explicit RoomSpeakerNumbering(std::int64_t last = 0);

    // A handle with the next serial (1 for the first).
    Stream stream();
    // The identifier of the pair; the caller holds lock().
    QString assign(std::int64_t serial, const QString& label);

    [[nodiscard]] std::mutex& lock() { return mutex_; }
    [[nodiscard]] std::int64_t last() const;
    [[nodiscard]] std::int64_t streams() const;

private:
    mutable std::mutex mutex_;
    std::int64_t last_ = 0;
    std::int64_t streams_ = 0;
    QHash<Key, std::int64_t> ids_;
};

size_t qHash(const RoomSpeakerNumbering::Key& key, size_t seed = 0) noexcept;

}  // namespace velto::transcription::cloud
