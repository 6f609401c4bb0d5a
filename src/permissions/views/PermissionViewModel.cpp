#include "permissions/views/PermissionViewModel.h"

namespace velto::permissions::views {

void PermissionViewModel::setCenter(PermissionCenter* center) {
    if (center_ == center) return;
    leavingCenter();
    for (const auto& c : connections_) disconnect(c);
    connections_.clear();
    center_ = center;
    if (center) {
        for (auto signal : {&PermissionCenter::microphoneChanged, &PermissionCenter::systemAudioChanged,
                            &PermissionCenter::accessibilityChanged, &PermissionCenter::screenRecordingChanged,
                            &PermissionCenter::essentialsGrantedChanged})
            connections_.push_back(connect(center, signal, this, &PermissionViewModel::changed));
    }
    emit centerChanged();
    emit changed();
    enteredCenter();
}

void PermissionViewModel::setPalette(ui::kit::VeltoPalette* palette) {
    if (palette_ == palette) return;
    palette_ = palette;
    emit paletteChanged();
    emit changed();
}

const ui::kit::VeltoPalette& PermissionViewModel::colors() const {
    return palette_ ? *palette_ : *ui::kit::VeltoTheme::shared().current();
}

}  // namespace velto::permissions::views
