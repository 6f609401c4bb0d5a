#include "transcription/cloud/CloudStreamGate.h"

namespace velto::transcription::cloud {

CloudStreamGate::Action CloudStreamGate::update(bool voice, double time) {
    if (isOpen_) {
        if (voice) lastVoiceAt_ = time;
        if (time - openedAt_ >= maxStreamDuration_ || time - lastVoiceAt_ >= closeAfterSilence_) {
            isOpen_ = false;
            return Action::close;
        }
        return Action::none;
    }
    if (voice) {
        isOpen_ = true;
        openedAt_ = time;
        lastVoiceAt_ = time;
        return Action::open;
    }
    return Action::none;
}

}  // namespace velto::transcription::cloud
