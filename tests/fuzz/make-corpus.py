#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target (corpus/<target>/) from the test suite's fixtures:
the JSON texts written in the tests (raw string literals) and the fixture files. Run it again after
adding fixtures; the corpus folders are committed."""
import hashlib
import json
import random
import re
import struct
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
    folder = here / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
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
