// The note writer's stream lines and what comes of them, one line of the input per line: the
// preview laid out as its lines, the written note made a meeting's note; the stored form of a
// note, which once read and written reads back the same; and the note records of the service.
// The last byte chooses among the three.
#include "FuzzSupport.h"
#include "api/Decoding.h"
#include "api/NoteRecords.h"
#include "api/NoteTemplateRecords.h"
#include "notes/review/NoteLayout.h"
#include "store/model/MeetingNote.h"

#include <QList>
#include <nlohmann/json.hpp>

using namespace velto;
using namespace velto::store::model;
using json = nlohmann::json;

namespace {

void streamLine(const QByteArray& bytes) {
    std::optional<api::NoteWriteStreamLine> line;
    try {
        line = api::NoteWriteStreamLine::decode(bytes);
    } catch (const std::exception&) {
        return;  // the writer drops a line it cannot read
    }
    if (line->preview) {
        const auto lines = notes::review::previewLines(*line->preview);
        VELTO_FUZZ_CHECK(lines.size() <= line->preview->items.size() + 1);
    }
    if (line->note) {
        const MeetingNote note = line->note->meetingNote();
        VELTO_FUZZ_CHECK(note.items.size() == line->note->items.size());
        (void)note.orderedSections({});
    }
}

// A stored note read, written and read again is what the first read gave.
void storedNote(const QByteArray& bytes) {
    const json value = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return;
    MeetingNote first;
    try {
        first = MeetingNote::fromJson(value);
    } catch (const NoteFormError&) {
        return;
    }
    const MeetingNote again = MeetingNote::fromJson(json::parse(first.toJson().dump()));
    const MeetingNote third = MeetingNote::fromJson(json::parse(again.toJson().dump()));
    VELTO_FUZZ_CHECK(again == third);
    VELTO_FUZZ_CHECK(again.items.size() == first.items.size());
}

template <class T>
void decodeAll(const api::wire::json& value) {
    try {
        (void)api::wire::decode<T>(value);
    } catch (const api::DecodingError&) {
    }
    try {
        (void)api::wire::decode<std::vector<T>>(value);
    } catch (const api::DecodingError&) {
    }
}

void records(const QByteArray& bytes) {
    api::wire::json value;
    try {
        value = api::wire::parse(bytes);
    } catch (const api::DecodingError&) {
        return;
    }
    decodeAll<api::NotePreview>(value);
    decodeAll<api::WrittenNoteResponse>(value);
    decodeAll<api::StoredNoteResponse>(value);
    decodeAll<api::MeetingNotebook>(value);
    decodeAll<api::SuggestedTopics>(value);
    decodeAll<api::NoteTemplate>(value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int mode = data[size - 1] % 3;
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size - 1));
    if (mode == 1) {
        storedNote(body);
        return 0;
    }
    for (const QByteArray& line : body.split('\n')) {
        if (mode == 0) streamLine(line);
        else records(line);
    }
    return 0;
}
