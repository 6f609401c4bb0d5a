#include "transcription/cloud/SonioxLineAssembly.h"

#include <nlohmann/json.hpp>

namespace velto::transcription::cloud {

using store::model::AudioChannel;

namespace {

using json = nlohmann::json;

struct Undecodable {};

const json* present(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

QString text(const json& value) { return QString::fromStdString(value.get<std::string>()); }

std::optional<QString> optionalText(const json& object, const char* key) {
    const json* value = present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) throw Undecodable{};
    return text(*value);
}

std::optional<std::int64_t> optionalInteger(const json& object, const char* key) {
    const json* value = present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_number_integer()) throw Undecodable{};
    return value->get<std::int64_t>();
}

SonioxResponse::Token decodeToken(const json& value) {
    if (!value.is_object()) throw Undecodable{};
    SonioxResponse::Token token;
    const json* textValue = present(value, "text");
    const json* finalValue = present(value, "is_final");
    if (!textValue || !textValue->is_string() || !finalValue || !finalValue->is_boolean()) throw Undecodable{};
    token.text = text(*textValue);
    token.isFinal = finalValue->get<bool>();
    token.startMs = optionalInteger(value, "start_ms");
    token.endMs = optionalInteger(value, "end_ms");
    if (const json* confidence = present(value, "confidence")) {
        if (!confidence->is_number()) throw Undecodable{};
        token.confidence = confidence->get<double>();
    }
    token.language = optionalText(value, "language");
    token.speaker = optionalText(value, "speaker");
    return token;
}

}  // namespace

bool isSentenceEnder(QChar c) {
    switch (c.unicode()) {
    case u'.': case u'?': case u'!': case 0x3002: case 0xFF1F: case 0xFF01: case 0x061F: case 0x2026: return true;
    default: return false;
    }
}

bool endsWithSentenceEnder(const QString& text) { return !text.isEmpty() && isSentenceEnder(text.back()); }

std::optional<SonioxResponse> SonioxResponse::decode(const QByteArray& utf8) {
    const json root = json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    try {
        SonioxResponse response;
        if (const json* tokens = present(root, "tokens")) {
            if (!tokens->is_array()) return std::nullopt;
            for (const auto& token : *tokens) response.tokens.push_back(decodeToken(token));
        }
        if (const json* finished = present(root, "finished")) {
            if (!finished->is_boolean()) return std::nullopt;
            response.finished = finished->get<bool>();
        }
        if (const json* processed = present(root, "final_audio_proc_ms"); processed && processed->is_number_integer())
            response.finalAudioProcMs = processed->get<std::int64_t>();
        if (const json* code = present(root, "error_code")) {
            if (code->is_string()) response.errorCode = text(*code);
            else if (code->is_number_integer()) response.errorCode = QString::number(code->get<std::int64_t>());
        }
        if (const json* message = present(root, "error_message"); message && message->is_string())
            response.errorMessage = text(*message);
        return response;
    } catch (const Undecodable&) {
        return std::nullopt;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

SonioxLineAssembler::SonioxLineAssembler(AudioChannel channel, StreamClock clock,
                                         std::optional<RoomSpeakerNumbering::Stream> speakers)
    : channel_(channel), clock_(clock), speakers_(std::move(speakers)), confirmedUntil_(clock.origin) {}

QString SonioxLineAssembler::joinedText(const std::vector<Token>& tokens) {
    QString out;
    for (const auto& token : tokens) out += token.text;
    return out.trimmed();
}

std::optional<QString> SonioxLineAssembler::firstSpeaker(const std::vector<Token>& tokens) {
    for (const auto& token : tokens)
        if (token.speaker) return token.speaker;
    return std::nullopt;
}

std::optional<QString> SonioxLineAssembler::dominantLanguage(const std::vector<Token>& tokens) {
    std::vector<std::pair<QString, int>> counts;  // in order of first appearance
    bool anyLanguage = false;
    for (const auto& token : tokens) {
        if (!token.language) continue;
        anyLanguage = true;
        if (token.language->isEmpty()) continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == *token.language; });
        if (it == counts.end()) counts.emplace_back(*token.language, 1);
        else it->second += 1;
    }
    if (!anyLanguage) return std::nullopt;
    if (counts.empty()) return QString();
    const auto* best = &counts.front();
    for (const auto& entry : counts)
        if (entry.second > best->second) best = &entry;
    return best->first;
}

TranscriptUpdate SonioxLineAssembler::makeUpdate(const std::vector<Token>& tokens, const QString& text, bool isFinal) const {
    std::optional<double> start;
    for (const auto& token : tokens)
        if (token.startMs) { start = clock_.atMilliseconds(*token.startMs); break; }
    const double from = start.value_or(confirmedUntil_);
    double to = from;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it)
        if (it->endMs) { to = clock_.atMilliseconds(*it->endMs); break; }
    if (to < from) to = from;
    std::optional<QString> speaker;
    if (speakers_) {
        if (const auto label = firstSpeaker(tokens)) {
            std::lock_guard guard(speakers_->numbering->lock());
            speaker = speakers_->numbering->assign(speakers_->serial, *label);
        }
    }
    return TranscriptUpdate(channel_, text, from, to, isFinal, dominantLanguage(tokens), speaker);
}

TranscriptUpdate SonioxLineAssembler::clearing() const {
    return TranscriptUpdate(channel_, QString(), confirmedUntil_, confirmedUntil_, true);
}

std::optional<TranscriptUpdate> SonioxLineAssembler::preview(const std::vector<Token>& tokens) {
    const QString text = joinedText(tokens);
    if (!text.isEmpty()) {
        if (shown_ == text) return std::nullopt;
        shown_ = text;
        return makeUpdate(tokens, text, false);
    }
    if (!shown_) return std::nullopt;
    shown_.reset();
    return clearing();
}

std::optional<TranscriptUpdate> SonioxLineAssembler::flush() {
    std::optional<TranscriptUpdate> out;
    const QString text = joinedText(finals_);
    if (!text.isEmpty()) out = makeUpdate(finals_, text, true);
    else if (shown_) out = clearing();
    shown_.reset();
    finals_.clear();
    return out;
}

void SonioxLineAssembler::flushInto(std::vector<TranscriptUpdate>& out) {
    if (auto update = flush()) out.push_back(std::move(*update));
}

bool SonioxLineAssembler::startsNewLine(const Token& token) const {
    if (finals_.empty()) return false;
    const auto lineSpeaker = firstSpeaker(finals_);
    if (token.speaker && lineSpeaker && *token.speaker != *lineSpeaker) return true;
    if (!token.startMs) return false;
    for (auto it = finals_.rbegin(); it != finals_.rend(); ++it)
        if (it->endMs) return *token.startMs - *it->endMs > 999;
    return false;
}

bool SonioxLineAssembler::shouldBreak() const {
    std::optional<std::int64_t> first;
    std::optional<std::int64_t> last;
    for (const auto& token : finals_)
        if (token.startMs) { first = token.startMs; break; }
    for (auto it = finals_.rbegin(); it != finals_.rend(); ++it)
        if (it->endMs) { last = it->endMs; break; }
    if (!first || !last || double(*last - *first) / 1000.0 < 12.0) return false;
    // The last character of the trimmed line: that of the last token with any text left after trimming.
    for (auto it = finals_.rbegin(); it != finals_.rend(); ++it) {
        const QString trimmed = it->text.trimmed();
        if (!trimmed.isEmpty()) return endsWithSentenceEnder(trimmed);
    }
    return false;
}

static bool isMarker(const QString& text) { return text == u"<end>" || text == u"<fin>"; }

std::vector<TranscriptUpdate> SonioxLineAssembler::ingest(const std::vector<Token>& tokens,
                                                          std::optional<std::int64_t> finalAudioProcMs) {
    std::vector<TranscriptUpdate> out;
    std::vector<Token> pending;
    for (const auto& token : tokens) {
        if (token.isFinal) {
            if (isMarker(token.text)) {
                flushInto(out);
                continue;
            }
            if (speakers_ && startsNewLine(token)) flushInto(out);
            finals_.push_back(token);
            if (token.endMs) confirmedUntil_ = std::max(confirmedUntil_, clock_.atMilliseconds(*token.endMs));
            if (shouldBreak()) flushInto(out);
        } else if (!isMarker(token.text)) {
            pending.push_back(token);
        }
    }
    std::vector<Token> line = finals_;
    if (!speakers_) {
        line.insert(line.end(), pending.begin(), pending.end());
    } else {
        if (!pending.empty() && startsNewLine(pending.front())) {
            flushInto(out);
        } else if (pending.empty() && finalAudioProcMs) {
            for (auto it = finals_.rbegin(); it != finals_.rend(); ++it) {
                if (!it->endMs) continue;
                if (*finalAudioProcMs - *it->endMs > 999) flushInto(out);
                break;
            }
        }
        line = finals_;
        auto lineSpeaker = firstSpeaker(finals_);
        if (!lineSpeaker) lineSpeaker = firstSpeaker(pending);
        for (const auto& token : pending) {
            if (lineSpeaker && token.speaker && *token.speaker != *lineSpeaker) break;
            line.push_back(token);
        }
    }
    if (auto update = preview(line)) out.push_back(std::move(*update));
    return out;
}

}  // namespace velto::transcription::cloud
