#include "transcription/cloud/DeepgramLineAssembly.h"

#include <nlohmann/json.hpp>

namespace velto::transcription::cloud {

using store::model::AudioChannel;

namespace {

using json = nlohmann::json;
struct UndecodableResult {};

const json* presentMember(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

QString requiredText(const json& object, const char* key) {
    const json* value = presentMember(object, key);
    if (!value || !value->is_string()) throw UndecodableResult{};
    return QString::fromStdString(value->get<std::string>());
}

double requiredNumber(const json& object, const char* key) {
    const json* value = presentMember(object, key);
    if (!value || !value->is_number()) throw UndecodableResult{};
    return value->get<double>();
}

std::optional<bool> optionalBool(const json& object, const char* key) {
    const json* value = presentMember(object, key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) throw UndecodableResult{};
    return value->get<bool>();
}

std::optional<double> optionalNumber(const json& object, const char* key) {
    const json* value = presentMember(object, key);
    if (!value) return std::nullopt;
    if (!value->is_number()) throw UndecodableResult{};
    return value->get<double>();
}

void requireObject(const json& value) {
    if (!value.is_object()) throw UndecodableResult{};
}

}  // namespace

std::optional<DeepgramMessage> DeepgramMessage::decode(const QByteArray& utf8) {
    const json root = json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    try {
        DeepgramMessage message;
        if (const json* type = presentMember(root, "type")) {
            if (!type->is_string()) return std::nullopt;
            message.type = QString::fromStdString(type->get<std::string>());
        }
        message.isFinal = optionalBool(root, "is_final");
        message.speechFinal = optionalBool(root, "speech_final");
        message.start = optionalNumber(root, "start");
        message.duration = optionalNumber(root, "duration");
        if (const json* channel = presentMember(root, "channel")) {
            requireObject(*channel);
            const json* alternatives = presentMember(*channel, "alternatives");
            if (!alternatives || !alternatives->is_array()) return std::nullopt;
            Channel decoded;
            for (const auto& alternative : *alternatives) {
                requireObject(alternative);
                Alternative a;
                a.transcript = requiredText(alternative, "transcript");
                if (const json* words = presentMember(alternative, "words")) {
                    if (!words->is_array()) return std::nullopt;
                    std::vector<Word> list;
                    for (const auto& word : *words) {
                        requireObject(word);
                        list.push_back({requiredText(word, "word"), requiredNumber(word, "start"), requiredNumber(word, "end")});
                    }
                    a.words = std::move(list);
                }
                decoded.alternatives.push_back(std::move(a));
            }
            message.channel = std::move(decoded);
        }
        return message;
    } catch (const UndecodableResult&) {
        return std::nullopt;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

DeepgramLineAssembler::DeepgramLineAssembler(AudioChannel channel, StreamClock clock, std::optional<QString> language)
    : channel_(channel), clock_(clock), language_(std::move(language)), confirmedUntil_(clock.origin) {}

TranscriptUpdate DeepgramLineAssembler::lineUpdate(const std::vector<Part>& parts, bool isFinal) const {
    QStringList texts;
    for (const auto& part : parts) texts << part.text;
    const double start = parts.front().start;
    const double end = std::max(start, parts.back().end);
    return TranscriptUpdate(channel_, texts.join(QLatin1Char(' ')), start, end, isFinal, language_);
}

TranscriptUpdate DeepgramLineAssembler::clearing() const {
    return TranscriptUpdate(channel_, QString(), confirmedUntil_, confirmedUntil_, true);
}

std::optional<TranscriptUpdate> DeepgramLineAssembler::preview(const std::vector<Part>& parts) {
    if (parts.empty()) {
        if (!shown_) return std::nullopt;
        shown_.reset();
        return clearing();
    }
    auto update = lineUpdate(parts, false);
    if (shown_ == update.text) return std::nullopt;
    shown_ = update.text;
    return update;
}

std::optional<TranscriptUpdate> DeepgramLineAssembler::flush() {
    std::optional<TranscriptUpdate> out;
    if (!finals_.empty()) {
        out = lineUpdate(finals_, true);
        finals_.clear();
    } else if (shown_) {
        out = clearing();
    }
    shown_.reset();
    return out;
}

bool DeepgramLineAssembler::shouldBreak() const {
    return !finals_.empty() && finals_.back().end - finals_.front().start >= 12.0 &&
           endsWithSentenceEnder(finals_.back().text);
}

std::vector<TranscriptUpdate> DeepgramLineAssembler::ingest(const DeepgramMessage& message) {
    std::vector<TranscriptUpdate> out;
    auto push = [&out](std::optional<TranscriptUpdate> update) {
        if (update) out.push_back(std::move(*update));
    };
    if (message.type && *message.type != u"Results") return out;
    if (!message.channel || message.channel->alternatives.empty()) return out;
    const auto& alternative = message.channel->alternatives.front();
    const QString text = alternative.transcript.trimmed();
    const double s = message.start.value_or(0);
    const double d = message.duration.value_or(0);
    Part part{text, clock_.atOffset(s), clock_.atOffset(s + d)};
    if (alternative.words && !alternative.words->empty()) {
        part.start = clock_.atOffset(alternative.words->front().start);
        part.end = clock_.atOffset(alternative.words->back().end);
    }
    if (message.isFinal != true) {
        std::vector<Part> line = finals_;
        if (!text.isEmpty()) line.push_back(part);
        push(preview(line));
        return out;
    }
    if (!text.isEmpty()) finals_.push_back(part);
    confirmedUntil_ = std::max(confirmedUntil_, clock_.atOffset(s + d));
    if (message.speechFinal == true || shouldBreak()) push(flush());
    else push(preview(finals_));
    return out;
}

}  // namespace velto::transcription::cloud
