#include "ui/speechmodels/DownloadProgress.h"

#include "core/AppStrings.h"
#include "ui/kit/Formats.h"
#include "ui/speechmodels/ModelRules.h"

namespace velto::ui::speechmodels {

void DownloadProgress::setBytes(qint64 bytes) {
    if (bytes == bytes_) return;
    bytes_ = bytes;
    emit changed();
}

void DownloadProgress::setTotal(qint64 total) {
    if (total == total_) return;
    total_ = total;
    emit changed();
}

double DownloadProgress::fraction() const { return downloadFraction(bytes_, total_); }

QString DownloadProgress::amounts() const {
    return core::AppStrings::settingsModelsProgress(ui::kit::fileSizeText(bytes_), ui::kit::fileSizeText(total_));
}

QString DownloadProgress::percent() const { return visiblePercent(fraction()); }

int DownloadProgress::spokenPercent() const { return speechmodels::spokenPercent(fraction()); }

QString DownloadProgress::spokenValue() const { return core::AppStrings::settingsModelsPercentA11y(spokenPercent()); }

QString DownloadProgress::readinessAmounts() const {
    return core::AppStrings::readinessProgress(ui::kit::fileSizeText(bytes_), ui::kit::fileSizeText(total_));
}

double DownloadProgress::fillWidth(double barWidth) const { return speechmodels::fillWidth(barWidth, fraction()); }

}  // namespace velto::ui::speechmodels
