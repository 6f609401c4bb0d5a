#pragma once
// Ask on the fake service: chats with their turns, the turn stream, files for a question with
// their signed links, the answering models and one meeting's assist answers.
//
// State (service.state["ask"], the seed's "ask" section):
//   "chats"        [chat] as the service sends them, each with its "turns", newest first;
//   "models"       the model menu ({"models", "default_model", "selected_model"}); without one, a
//                  menu of three providers in which one model is unavailable;
//   "attachments"  {id: attachment as the service sends it}; each file's bytes are kept apart, in
//                  "files" {id: {"bytes": Base64}};
//   knobs for tests: "delta_delay_ms" (each streamed chunk's delay, default 0), "legacy_intents"
//                  (true: a turn whose meeting intent is not "auto" or "summary" is refused with
//                  the service's 400), "stream_error" (a text sent as an error line after the
//                  deltas), "cut_off" (true: the connection drops before the turn line).
// Answers are made from the meetings in scope: the workspace meetings (state["workspace_meetings"],
// their "segments" and "notes") after those uploaded here that it does not list yet
// (state["meetings"], their synced or live lines), with their stored notes (state["notes"][id]:
// "overview" and "items") and typed notes (state["notebooks"][id]["text"], line by line): each
// passage that shares a word with the question (a plural its singular too) is cited, numbered
// "[n]" in the text, and counted in the coverage. A question after action items cites the open
// action items (the asker's own for "my"). The text has one finding a line, "<meeting>: <passage>
// [n]", no list markers; an untitled voice note is "Voice note". A question that asks for an
// e-mail or a document gets that action.
// Signed links point at "/files/ask/{id}?token=…" on this server and expire after five minutes.
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installAskRoutes(FakeVeltoService& service);

// The parts of a multipart/form-data body: each part's "name", "filename" (when given),
// "content_type" and bytes. None when the body is malformed (no boundary, a part without a
// Content-Disposition, no closing delimiter).
struct MultipartPart {
    QString name;
    std::optional<QString> fileName;
    QByteArray contentType;
    QByteArray bytes;
};
std::optional<std::vector<MultipartPart>> parseMultipart(const QByteArray& contentTypeHeader, const QByteArray& body);
}  // namespace velto::fakes
