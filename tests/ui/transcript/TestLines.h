#pragma once
// Recorder lines for the transcript tests: a speaker, a time span, finality and a language.

#include "recorder/RecorderTypes.h"

#include <QUuid>

namespace velto::ui::transcript::test {

inline QUuid lineId(int n) { return QUuid(static_cast<uint>(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }

struct L {
    QString speaker = QStringLiteral("Ana");
    double start = 0, end = 1;
    QString text = QStringLiteral("x");
    bool isFinal = true;
    QString language = QStringLiteral("en");
    velto::store::model::AudioChannel channel = velto::store::model::AudioChannel::system;
};

inline std::vector<recorder::Line> lines(std::initializer_list<L> specs) {
    std::vector<recorder::Line> out;
    int n = 0;
    for (const L& s : specs) {
        recorder::Line l;
        l.id = lineId(n++);
        l.channel = s.channel;
        l.speaker = s.speaker;
        l.start = s.start;
        l.end = s.end;
        l.text = s.text;
        l.isFinal = s.isFinal;
        l.language = s.language;
        out.push_back(l);
    }
    return out;
}

}  // namespace velto::ui::transcript::test
