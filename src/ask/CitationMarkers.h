#pragma once
// An answer's display text: its bracketed citation markers ("[1]", "[1, 2]") turned into links to
// the turn's citations, and its inline Markdown (emphasis, strong emphasis, code, links) read into
// plain text with styled runs. Block syntax (headings, lists), line breaks and runs of blanks stay
// as typed: an answer is never read as HTML or as a Markdown document.
#include "api/AskRecords.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace velto::ask {

// One styled stretch of an answer's plain text (UTF-16 offsets).
struct AnswerRun {
    enum Intent : int { emphasis = 1, strong = 2, code = 4 };
    int start = 0;
    int length = 0;
    int intents = 0;  // Intent bits
    QString link;     // the link's target; empty for none
    friend bool operator==(const AnswerRun&, const AnswerRun&) = default;
};

// Plain text and its styled runs, in order and never overlapping; text outside every run is plain.
struct AnswerText {
    QString text;
    std::vector<AnswerRun> runs;
    friend bool operator==(const AnswerText&, const AnswerText&) = default;
};

// The scheme of the links to a turn's citations: "velto-citation://3" is citation 3.
inline constexpr char citationScheme[] = "velto-citation";

// A decimal integer: an optional "+" or "-", then ASCII digits only, within 64 bits; none otherwise.
[[nodiscard]] std::optional<int64_t> readDecimal(QStringView text);

// The Markdown with every marker whose numbers all read and are all numbers of the citations
// replaced by their links ("[1](velto-citation://1), [2](velto-citation://2)"); every other marker
// stays exactly as typed.
[[nodiscard]] QString rewriteCitationMarkers(const QString& answer, const std::vector<api::AskCitation>& citations);

// The inline Markdown of a text as plain text and runs. It never fails: what does not read as
// inline syntax is shown as typed.
[[nodiscard]] AnswerText parseAnswerMarkdown(const QString& markdown);

// The display text of a finished answer: its markers linked, then its Markdown read.
[[nodiscard]] AnswerText linkCitationMarkers(const QString& answer, const std::vector<api::AskCitation>& citations);

// The citation a link points at: the first of the citations whose number is the host of a
// "velto-citation" link; none for any other link.
[[nodiscard]] std::optional<size_t> citationForLink(const QString& link, const std::vector<api::AskCitation>& citations);

}  // namespace velto::ask
