#include "transcription/cloud/RoomSpeakerNumbering.h"

namespace velto::transcription::cloud {

QString RoomSpeaker::id(std::int64_t number) { return QStringLiteral("s") + QString::number(number); }

std::optional<std::int64_t> RoomSpeaker::number(const QString& identifier) {
    if (!identifier.startsWith(QLatin1Char('s'))) return std::nullopt;
    const QString rest = identifier.mid(1);
    if (rest.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong value = rest.toLongLong(&ok, 10);
    if (!ok || value < 1) return std::nullopt;
    // Refuses a leading zero, a plus sign or white space that the parse let through.
    if (id(value) != identifier) return std::nullopt;
    return value;
}

size_t qHash(const RoomSpeakerNumbering::Key& key, size_t seed) noexcept {
    return qHashMulti(seed, key.stream, key.label);
}

std::shared_ptr<RoomSpeakerNumbering> RoomSpeakerNumbering::make(std::int64_t last) {
    return std::make_shared<RoomSpeakerNumbering>(last);
}

RoomSpeakerNumbering::RoomSpeakerNumbering(std::int64_t last) : last_(last < 0 ? 0 : last) {}

RoomSpeakerNumbering::Stream RoomSpeakerNumbering::stream() {
    std::lock_guard guard(mutex_);
    streams_ += 1;
    return {shared_from_this(), streams_};
}

QString RoomSpeakerNumbering::assign(std::int64_t serial, const QString& label) {
    const Key key{serial, label};
    auto it = ids_.constFind(key);
    if (it != ids_.constEnd()) return RoomSpeaker::id(*it);
    last_ += 1;
    ids_.insert(key, last_);
    return RoomSpeaker::id(last_);
}

std::int64_t RoomSpeakerNumbering::last() const {
    std::lock_guard guard(mutex_);
    return last_;
}

std::int64_t RoomSpeakerNumbering::streams() const {
    std::lock_guard guard(mutex_);
    return streams_;
}

QString RoomSpeakerNumbering::Stream::id(const QString& label) const {
    std::lock_guard guard(numbering->lock());
    return numbering->assign(serial, label);
}

}  // namespace velto::transcription::cloud
