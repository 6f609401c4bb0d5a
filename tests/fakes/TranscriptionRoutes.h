#pragma once
// The grant endpoint of the fake service: POST "transcription/sessions" answers the next grant of
// state["transcription_grants"] (an array of grant objects: the first is taken while more than one
// remain, the last is repeated), or a Soniox grant on state["transcription_socket_url"] that
// expires an hour after the request. Every request body is in http().requests().
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installTranscriptionRoutes(FakeVeltoService& service);
// A grant object as the service writes it.
nlohmann::json transcriptionGrant(const QString& slug, const QString& provider, const QString& url,
                                  const QDateTime& expiresAt, const QString& token = QStringLiteral("provider-token"));
}  // namespace velto::fakes
