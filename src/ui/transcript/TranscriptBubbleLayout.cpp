#include "ui/transcript/TranscriptBubbleLayout.h"

#include <algorithm>

namespace velto::ui::transcript {

double bubbleWidthLimit(double available, double actionsWidth, double gap) {
    const double beside = actionsWidth > 0 ? actionsWidth + gap : 0;
    return std::min(std::max(available * 0.88 - beside, 1.0), 680.0);
}

CornerRadii bubbleRadii(bool notebook, bool isMe, bool startsTurn, bool endsTurn) {
    if (notebook) return isMe ? CornerRadii{20, 6, 20, 20} : CornerRadii{6, 20, 20, endsTurn ? 20.0 : 6.0};
    const double start = startsTurn ? 14 : 4, end = endsTurn ? 14 : 4;
    return isMe ? CornerRadii{14, start, end, 14} : CornerRadii{start, 14, 14, end};
}

double TranscriptLayout::widthLimit(double available, double actionsWidth) const {
    return bubbleWidthLimit(available, actionsWidth, bubbleActionsGap);
}

QVariantMap TranscriptLayout::place(bool isMe, double available, double actionsWidth, double actionsHeight,
                                    double bubbleWidth, double bubbleHeight) const {
    const auto row = transcriptBubbleLayout(isMe, bubbleActionsGap, available, {actionsWidth, actionsHeight},
                                            [&](double) { return QSizeF(bubbleWidth, bubbleHeight); });
    return {{QStringLiteral("bubbleX"), row.bubble.x()}, {QStringLiteral("bubbleY"), row.bubble.y()},
            {QStringLiteral("actionsX"), row.actions.x()}, {QStringLiteral("actionsY"), row.actions.y()},
            {QStringLiteral("height"), row.size.height()}};
}

QVariantMap TranscriptLayout::radii(bool notebook, bool isMe, bool startsTurn, bool endsTurn) const {
    const CornerRadii r = bubbleRadii(notebook, isMe, startsTurn, endsTurn);
    return {{QStringLiteral("topLeft"), r.topLeft}, {QStringLiteral("topRight"), r.topRight},
            {QStringLiteral("bottomRight"), r.bottomRight}, {QStringLiteral("bottomLeft"), r.bottomLeft}};
}

QString TranscriptLayout::initial(const QString& name) const {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return {};
    const qsizetype n = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(n).toUpper();
}

}  // namespace velto::ui::transcript
