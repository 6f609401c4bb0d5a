#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target (corpus/<target>/) from the test suite's fixtures:
the JSON texts written in the tests (raw string literals) and the fixture files. Run it again after
adding fixtures; the corpus folders are committed. Seeds are added beside what a fuzzing campaign
grew there (nothing is removed); with target names as arguments only those are written."""
import hashlib
import json
import random
import re
import struct
import sys
import tarfile
import io
from pathlib import Path

here = Path(__file__).resolve().parent
tests = here.parent
random.seed(22)
RAW = re.compile(r'R"([^(\s]{0,16})\((.*?)\)\1"', re.S)


def raw_strings(*globs):
    out = []
    for pattern in globs:
        for path in sorted(tests.glob(pattern)):
            out += [m.group(2) for m in RAW.finditer(path.read_text(errors="replace"))]
    return out


def json_texts(*globs):
    out = []
    for text in raw_strings(*globs):
        try:
            json.loads(text)
            out.append(text)
        except ValueError:
            pass
    return out


def json_lines(*globs):
    lines = []
    for text in raw_strings(*globs):
        for line in text.splitlines():
            try:
                json.loads(line)
                lines.append(line)
            except ValueError:
                pass
    return lines


def write(target, seeds):
    if len(sys.argv) > 1 and target not in sys.argv[1:]:
        return
    folder = here / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for seed in seeds:
        data = seed if isinstance(seed, bytes) else seed.encode()
        (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)
    print(f"{target}: {len(set(seeds))} seeds")


service = json_texts("api/*.cpp", "accounts/*.cpp", "fakes/*.cpp")
wrapped = service + [json.dumps({"data": json.loads(t)}) for t in service]

# service_records: the JSON, then the decoder's number (28: every decoder).
write("service_records", [t.encode() + bytes([28]) for t in wrapped] +
      [t.encode() + bytes([random.randrange(28)]) for t in wrapped])

# service_answers: the body, then the status choice (0: success) and the endpoint's number.
ENDPOINTS = 39
write("service_answers", [t.encode() + bytes([0, random.randrange(ENDPOINTS)]) for t in wrapped for _ in range(2)] +
      [t.encode() + bytes([200 + i % 50, random.randrange(ENDPOINTS)]) for i, t in enumerate(service[:20])])

# service_stream: the body, the piece sizes, their count, the mode (0: success).
stream_lines = json_lines("api/StreamTest.cpp", "api/*.cpp")[:40]
stream = []
for n in range(1, len(stream_lines) + 1, 3):
    body = "\n".join(stream_lines[:n]).encode()
    pieces = [random.randrange(65) for _ in range(random.randrange(8))]
    stream.append(body + bytes(reversed(pieces)) + bytes([len(pieces), 0]))
stream += [b'{"a":1}\r\n{"b":2}\xc2\x85{"c":3}\xe2\x80\xa8' + bytes([3, 2, 1, 3, 0]),
           b'\xef\xbb\xbf{"a":1}\r' + bytes([0, 0])]
write("service_stream", stream)

# cloud_messages: the messages (one a line), the origin (two bytes), the channel and the mode.
cloud = json_lines("transcription/cloud/*.cpp")
deepgram = [l for l in cloud if '"channel"' in l or "Results" in l]
soniox = [l for l in cloud if '"tokens"' in l]
grants = [t for t in json_texts("transcription/cloud/*.cpp", "fakes/*.cpp") if "expires_at" in t]
seeds = []
for i in range(0, max(len(deepgram), 1), 4):
    seeds.append("\n".join(deepgram[i:i + 6]).encode() + struct.pack("<H", 0) + bytes([i % 3, 0]))
for i in range(0, max(len(soniox), 1), 4):
    seeds.append("\n".join(soniox[i:i + 6]).encode() + struct.pack("<H", 100) + bytes([i % 3, 1 + i % 2]))
seeds += [g.encode() + struct.pack("<H", 0) + bytes([0, 3]) for g in grants]
seeds.append(json.dumps({"endpoint_slug": "meet", "provider": "soniox", "model": "stt-rt", "url": "wss://127.0.0.1/ws",
                         "auth": "header", "token": "t", "expires_at": "2030-01-01T00:00:00Z"}).encode() + bytes([0, 0, 0, 3]))
write("cloud_messages", seeds)

# legacy_meetings: legacy meeting files.
segment = {"id": "6F1C3A52-7D0B-4C2D-9E51-2B8F0E1A4C11", "start": 1, "end": 2, "text": "Corrected", "channel": "system",
           "speaker": {"rawValue": "s1"}, "originalText": "Corected", "editedAt": "2024-03-05T14:30:00Z",
           "speakerCorrectedAt": "2024-03-05T14:31:00Z"}
legacy = {"id": "0C9A1E7B-3D4F-4A5B-8C6D-7E8F9A0B1C2D", "title": "Weekly", "startedAt": "2024-03-05T14:07:00Z",
          "endedAt": "2024-03-05T15:07:00+01:00", "transcriberId": "whisper", "segments": [segment],
          "uploadState": "uploaded", "speakers": [{"id": "s1", "name": "Ana"}]}
write("legacy_meetings", [json.dumps(legacy),
                          json.dumps({**legacy, "uploadState": "failed", "remoteId": "R1", "segments": []}),
                          json.dumps({**legacy, "speakers": None, "title": ""}),
                          json.dumps({**legacy, "segments": [segment, segment]})])

# search_query: what people type.
write("search_query", ["weekly sync-up", "it's", "\"Café\" (OR) -NOT", "NEAR(a b)", "a*", "x:y", "^start",
                       "Ünïcödé naïve façade", "日本語 テスト", "1.5 2,000", "a AND b OR c NOT d", "'", "\"()-*"])

# signin_callback: the mode last (0: encoded, 1: text, 2: query pairs).
urls = ["velto://auth?code=abc123", "velto://auth?error=access_denied", "VELTO://auth?code=&error=x",
        "velto://auth/?code=a%20b&code=c", "other://auth?code=1", "velto://evil?code=1", "velto://auth"]
write("signin_callback", [u.encode() + bytes([0]) for u in urls] + [u.encode() + bytes([1]) for u in urls] +
      [b"velto\x05client\x0cchal+enge&=x\x05de-DE" + bytes([3, 2])])

# accessibility_readers: the fixture trees.
write("accessibility_readers", [p.read_text() for p in sorted((tests / "speakers" / "fixtures").glob("*.json"))])

# diagnostics_report: the reports written in the tests.
write("diagnostics_report", json_texts("diagnostics/*.cpp") + raw_strings("diagnostics/*.cpp"))

# settings_links: the words of the links in the tests, last byte odd for the application's scheme.
links = ["meetings/call-detection", "general/call-detection", "calendar", "calendar/calendars", "privacy/nonsense",
         "help/about/extra", "", "/", "nonsense", "Meetings", "privacy/permissions", "%6Deetings/audio"]
write("settings_links", [l.encode() + bytes([1]) for l in links] + [l.encode() + bytes([0]) for l in links])

# ask_stream: the lines of a stream, then the stream (0: a turn's, 1: a meeting's assist answer).
citation = {"number": 1, "kind": "transcript", "meeting_id": "M1", "meeting_title": "Weekly", "meeting_untitled": False,
            "meeting_started_at": "2024-03-05T14:07:00Z", "segment_id": "S1", "start_ms": 1200, "text": "We ship Friday"}
turn = {"id": "T1", "question": "When do we ship?", "answer": "On *Friday* [1], see `plan` and [docs](https://example.test) [1, 2]",
        "status": "answered", "citations": [citation],
        "coverage": {"searched": 3, "with_notes": 2, "processing": 0, "supporting": 1, "truncated": False},
        "actions": [], "attachments": [], "created_at": "2024-03-05T15:00:00Z", "provider": "openai", "model": "m"}
turn_lines = [{"model": {"provider": "openai", "model": "gpt", "label": "GPT"}}, {"delta": "On **Fri"}, {"delta": "day** [1]"},
              {"turn": turn}]
ask_json = [t for t in json_lines("api/Ask*.cpp", "ask/*.cpp") if "delta" in t or "turn" in t or "answer" in t]
source = {"kind": "meeting_transcript", "document_id": "D1", "document_title": "Notes", "heading_path": ["A", "B"],
          "text": "x", "meeting_id": "M2", "meeting_untitled": True}
assist_lines = [{"delta": "The _plan_"}, {"answer": "The _plan_ [1]", "citations": [{"segment_id": "S1", "start_ms": 5, "text": "t"}],
                                          "knowledge": [source], "actions": [], "endpoint_slug": "meet"}]
write("ask_stream", ["\n".join(json.dumps(l) for l in turn_lines).encode() + bytes([0]),
                     "\n".join(json.dumps(l) for l in turn_lines[:3] + [{"error": "busy"}]).encode() + bytes([0]),
                     "\n".join(json.dumps(l) for l in assist_lines).encode() + bytes([1]),
                     b'{"delta": "[1](velto-citation://1) ``a`` ***b*** [x]("}\n{"delta": 5}\n' + bytes([0])] +
      [l.encode() + bytes([i % 2]) for i, l in enumerate(ask_json)])

# note_stream: lines, then the mode (0: the writer's stream, 1: a stored note, 2: note records).
item = {"kind": "action_item", "text": "Send the plan", "owner_name": "Me", "due_at": "2024-03-08T17:00:00Z",
        "evidence_client_ids": ["S1"], "section": "Next steps"}
written = {"generated_title": "Weekly", "overview": "We planned.", "model_id": "m", "generated_at": "2024-03-05T15:00:00.123Z",
           "items": [item], "tags": ["plan"], "language": "en"}
preview = {"overview": "We pla", "items": [{"text": "Send", "section": "Next"}, {"text": "Ask", "section": "Next"}, {"text": "x"}]}
stored = {"overview": "We planned.", "modelId": "m", "generatedAt": "2024-03-05T15:00:00.123Z", "reviewedAt": "2024-03-06T09:00:00Z",
          "items": [{"id": "I1", "kind": "decision", "text": "Ship", "evidenceIds": ["S1"], "dueAt": "2024-03-08T00:00:00+02:00",
                     "completedAt": None, "section": "Plan"}],
          "template": {"id": "general", "name": "General", "icon": "doc", "color": "blue", "deleted": False},
          "suggestedTags": ["plan"], "language": "en"}
note_json = json_texts("api/Note*.cpp", "notes/*.cpp", "store/MeetingNote*.cpp")
write("note_stream", ["\n".join(json.dumps(l) for l in [{"preview": preview}, {"preview": None}, {"note": written}]).encode() + bytes([0]),
                      json.dumps({"error": "failed"}).encode() + bytes([0]),
                      json.dumps(stored).encode() + bytes([1]),
                      json.dumps({**stored, "items": [], "template": None}).encode() + bytes([1]),
                      json.dumps({"tags": ["a"], "status": "ready"}).encode() + bytes([2])] +
      [t.replace("\n", " ").encode() + bytes([i % 3]) for i, t in enumerate(note_json)])

# folder_records: folder answers as the tests write them.
folder = {"id": "F1", "name": "Design", "visibility": "workspace", "role": "owner", "is_owner": True, "can_manage": True,
          "parent_name": "Team", "meeting_count": 3, "created_at": "2024-03-05T14:07:00Z"}
groups = [{"id": "G1", "name": "Design 2", "managed_by_directory": False}, {"id": "G2", "name": "design 10"},
          {"group_id": "G1", "name": "Design 2", "role": "editor", "member_count": 4}]
write("folder_records", [json.dumps(folder), json.dumps(groups), json.dumps({**folder, "groups": groups[2:], "members": [],
                                                                             "meetings": [], "subfolders": []}),
                         json.dumps({"added": ["M1"], "removed": [], "refused": [{"meeting_id": "M2", "reason": "not_yours"}, {}]}),
                         json.dumps([{"meeting": {"id": "M1", "title": "Weekly"}, "match": "transcript", "snippet": "…ship…",
                                      "start_ms": 1200}])] + json_texts("api/Folder*.cpp", "api/Folder*.h", "folders/*.cpp"))

# integration_records: settings forms, the connect answer, a stored calendar token.
form = {"version": 1, "groups": [{"key": "g", "label": "G"}],
        "sections": [{"key": "post", "title": "Post", "enabled_by": "on", "fields": [
            {"key": "on", "label": "On", "kind": "toggle", "source": "static", "default": True},
            {"key": "channel", "label": "Channel", "kind": "choice", "source": "remote", "required": True,
             "options_from": "channels", "depends_on": {"field": "on", "operator": "is_set"}},
            {"key": "a", "label": "A", "kind": "text", "source": "static", "depends_on": {"field": "b", "operator": "equals", "value": "x"}},
            {"key": "b", "label": "B", "kind": "text", "source": "static", "depends_on": {"field": "a", "operator": "in", "value": ["x"]}}]}],
        "option_sources": [{"key": "channels", "depends_on": ["on"]}],
        "message_target": {"option_source": "channels", "default_section": "post", "default_field": "channel"}}
write("integration_records", [json.dumps(form), json.dumps({"data": form}), json.dumps({"url": "https://example.test/connect"}),
                              json.dumps({"refreshToken": "1//a&b=c"})] +
      json_texts("integrations/*.cpp"))

# update_feed: feeds (mode 0 or 1), then tars to unpack (mode 2).
feed = {"version": "2.4.0", "build": "512", "release_notes": "Fixes", "critical": False, "information_only": False,
        "info_url": "https://example.test/notes",
        "artefact": {"url": "velto-2.4.0.tar.gz", "size": 123, "sha256": "00" * 32, "signature": "A" * 86 + "=="}}


def tar_of(entries):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        for name, kind, data in entries:
            info = tarfile.TarInfo(name)
            info.type = kind
            info.size = len(data) if kind == tarfile.REGTYPE else 0
            info.mode = 0o755
            if kind == tarfile.SYMTYPE:
                info.linkname = "/etc"
            archive.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)
    return out.getvalue()


write("update_feed", [json.dumps(feed).encode() + bytes([0]), json.dumps({**feed, "information_only": True}).encode() + bytes([1]),
                      json.dumps({**feed, "artefact": {**feed["artefact"], "url": "http://127.0.0.1:9/a.tar.gz"}}).encode() + bytes([1]),
                      b"MCowBQYDK2VwAyEA" + bytes([0]),
                      tar_of([("velto/", tarfile.DIRTYPE, b""), ("velto/bin/velto", tarfile.REGTYPE, b"#!/bin/sh\n")]) + bytes([2]),
                      tar_of([("./a/../../b", tarfile.REGTYPE, b"x")]) + bytes([2]),
                      tar_of([("link", tarfile.SYMTYPE, b"")]) + bytes([2])] +
      [t.encode() + bytes([0]) for t in json_texts("app/updates/*.cpp")])

# stored_preferences: preference files.
write("stored_preferences", [json.dumps({"livePanel.corner": "topRight", "models.selected": "whisper", "setup.readinessReviewed": True,
                                         "detection.ignored": ["zoom", "teams"], "account.U1.assist.enabled": False,
                                         "glossary.terms": {"data": "AAEC"}, "count": 3, "ratio": 0.5, "none": None}),
                             json.dumps({"detection.stopWhenCallEnds": True, "account.U1.detection.stopWhenCallEnds": False}),
                             "{", "[]", ""])

# glossary_terms: the terms (a list, or the list as JSON text), then a transcribed text.
glossary = [{"term": "Velto", "aliases": ["vel toe", "velt o"]}, {"term": "Kubernetes", "aliases": ["k8s", "cube ernetes"]},
            {"term": "Zoë Saldaña", "aliases": []}, {"term": "İstanbul", "aliases": ["istanbul"]}]
write("glossary_terms", [json.dumps(glossary) + "\nwe deployed cube ernetes with vel toe and zoe saldana in istanbul",
                         json.dumps(json.dumps(glossary[:2])) + "\nThe K8S cluster, velto's plan.",
                         json.dumps([{"term": "a", "aliases": ["a a a a"]}]) + "\n" + "a " * 200,
                         "[]\nnothing here", '[{"term": 1}]\nx'])

# ask_stream again: the other Ask records, one a line.
chat = {"id": "C1", "title": "Plan", "scope": None, "model": "gpt", "created_at": "2024-03-05T15:00:00Z",
        "last_turn_at": "2024-03-05T15:01:00Z", "turns": [turn]}
prepare = {"previous_meeting": {"id": "M0", "title": "Weekly", "untitled": False, "started_at": "2024-02-27T14:00:00Z"},
           "folder": {"id": "F1", "name": "Team"}, "question": "What changed since last week?"}
menu = {"default": "gpt", "models": [{"id": "gpt", "label": "GPT", "provider": "openai"}]}
write("ask_stream", ["\n".join(json.dumps(r) for r in [chat, prepare, menu]).encode() + bytes([0]),
                     json.dumps(assist_lines[1]).encode() + bytes([0])])
