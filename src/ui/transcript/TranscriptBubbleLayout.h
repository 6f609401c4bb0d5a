#pragma once
// The geometry of a transcript bubble: the bubble row (bubble and actions side by side, the
// bubble's width capped), the bubble's corner radii and insets, and the avatar's size. Pure
// functions; the QML singleton TranscriptLayout hands them to the views.

#include <QObject>
#include <QQmlEngine>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>
#include <optional>

namespace velto::ui::transcript {

inline constexpr double bubbleActionsGap = 10;

struct BubbleRowLayout {
    double bubbleWidthLimit = 0;
    QSizeF size;       // of the whole row
    QRectF bubble;     // in the row's coordinates
    QRectF actions;
};

// Measures the row in width `available` (none: 760) with the actions' ideal size and the
// bubble's size at its limit (`bubbleSizeAt`), and places the bubble right for the user and
// left otherwise, the actions `gap` beside it, both centred vertically.
template <typename BubbleSizeAt>
BubbleRowLayout transcriptBubbleLayout(bool isMe, double gap, std::optional<double> available, QSizeF actions,
                                       BubbleSizeAt&& bubbleSizeAt);

double bubbleWidthLimit(double available, double actionsWidth, double gap);

struct CornerRadii {
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    bool operator==(const CornerRadii&) const = default;
};

CornerRadii bubbleRadii(bool notebook, bool isMe, bool startsTurn, bool endsTurn);

template <typename BubbleSizeAt>
BubbleRowLayout transcriptBubbleLayout(bool isMe, double gap, std::optional<double> available, QSizeF actions,
                                       BubbleSizeAt&& bubbleSizeAt) {
    const double width = available.value_or(760);
    BubbleRowLayout out;
    out.bubbleWidthLimit = bubbleWidthLimit(width, actions.width(), gap);
    const QSizeF bubble = bubbleSizeAt(out.bubbleWidthLimit);
    const double height = std::max(bubble.height(), actions.height());
    out.size = {width, height};
    const double bubbleX = isMe ? width - bubble.width() : 0;
    const double actionsX = isMe ? bubbleX - gap - actions.width() : bubble.width() + gap;
    out.bubble = {bubbleX, (height - bubble.height()) / 2, bubble.width(), bubble.height()};
    out.actions = {actionsX, (height - actions.height()) / 2, actions.width(), actions.height()};
    return out;
}

class TranscriptLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double gap READ gap CONSTANT)

public:
    explicit TranscriptLayout(QObject* parent = nullptr) : QObject(parent) {}
    double gap() const { return bubbleActionsGap; }

    Q_INVOKABLE double widthLimit(double available, double actionsWidth) const;
    // {bubbleX, bubbleY, actionsX, actionsY, height} for the bubble's measured size.
    Q_INVOKABLE QVariantMap place(bool isMe, double available, double actionsWidth, double actionsHeight,
                                  double bubbleWidth, double bubbleHeight) const;
    // {topLeft, topRight, bottomRight, bottomLeft}.
    Q_INVOKABLE QVariantMap radii(bool notebook, bool isMe, bool startsTurn, bool endsTurn) const;
    Q_INVOKABLE double horizontalInset(bool notebook) const { return notebook ? 20 : 16; }
    Q_INVOKABLE double verticalInset(bool notebook) const { return notebook ? 15 : 12; }
    Q_INVOKABLE double avatarSize(bool notebook) const { return notebook ? 24 : 23; }
    Q_INVOKABLE QString initial(const QString& name) const;
};

}  // namespace velto::ui::transcript
