#include "transcription/LanguageLock.h"

namespace velto::transcription {

LanguageLock::Verdict LanguageLock::observe(const QString& detected, double seconds) {
    if (forced) return Keep{*forced};

    if (locked) {
        if (detected == *locked) {
            candidate.reset();
            return Keep{*locked};
        }
        if (seconds < shortChunkSeconds) return Redecode{*locked};
        if (candidate && candidate->language == detected) {
            candidate->seconds += seconds;
            candidate->chunks += 1;
            if (candidate->seconds >= moveLockSeconds && candidate->chunks >= lockChunks) {
                locked = detected;
                candidate.reset();
            }
        } else {
            candidate = Candidate{detected, seconds, 1};
        }
        return Keep{detected};
    }

    if (candidate && candidate->language == detected) {
        candidate->seconds += seconds;
        candidate->chunks += 1;
    } else if (candidate) {
        if (seconds >= shortChunkSeconds) candidate = Candidate{detected, seconds, 1};
    } else {
        candidate = Candidate{detected, seconds, 1};
    }
    if (candidate && candidate->seconds >= firstLockSeconds && candidate->chunks >= lockChunks) {
        locked = candidate->language;
        candidate.reset();
    }
    return Keep{detected};
}

}  // namespace velto::transcription
