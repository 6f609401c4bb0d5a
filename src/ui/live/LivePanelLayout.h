#pragma once
// LivePanelLayout: the floating live panel's settings and its transient presentation state. The
// four settings (compact geometry, hiding from screen sharing, keyboard shortcuts, screen corner)
// live in the typed preferences; every assignment writes its preference, and only a change tells
// observers. PanelCorner names the four corners and how an arrow key moves between them.
// One instance for the process's life; main thread only.

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <optional>

namespace velto::core {
class Preferences;
}

namespace velto::ui::live {

enum class PanelCorner { topLeft, topRight, bottomLeft, bottomRight };
enum class PanelDirection { left, right, up, down };

// The raw values are the case names ("topLeft" …).
[[nodiscard]] QString rawValue(PanelCorner corner);
// The corner whose raw value is exactly the text (letter case counts); none otherwise.
[[nodiscard]] std::optional<PanelCorner> panelCornerFromRaw(const QString& text);
[[nodiscard]] constexpr bool isTop(PanelCorner c) { return c == PanelCorner::topLeft || c == PanelCorner::topRight; }
[[nodiscard]] constexpr bool isLeft(PanelCorner c) { return c == PanelCorner::topLeft || c == PanelCorner::bottomLeft; }
// Left and right keep the row, up and down keep the column; a move towards the side the corner
// is already on leaves it where it is.
[[nodiscard]] PanelCorner neighbour(PanelCorner corner, PanelDirection direction);

class LivePanelLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the one panel layout.")
    // -1 while only the capsule shows, else a Surface.
    Q_PROPERTY(int activeSurface READ activeSurfaceValue WRITE setActiveSurfaceValue NOTIFY activeSurfaceChanged)
    Q_PROPERTY(QString quickAnswerRequest READ quickAnswerRequestText NOTIFY quickAnswerRequestChanged)
    Q_PROPERTY(bool compactTooltipBelow READ compactTooltipBelow WRITE setCompactTooltipBelow NOTIFY compactTooltipBelowChanged)
    Q_PROPERTY(bool isCompact READ isCompact WRITE setCompact NOTIFY isCompactChanged)
    Q_PROPERTY(bool isHiddenFromShare READ isHiddenFromShare WRITE setHiddenFromShare NOTIFY isHiddenFromShareChanged)
    Q_PROPERTY(bool shortcutsEnabled READ shortcutsEnabled WRITE setShortcutsEnabled NOTIFY shortcutsEnabledChanged)
    Q_PROPERTY(QString corner READ cornerName WRITE setCornerName NOTIFY cornerChanged)

public:
    enum class Surface { ask, transcript, note };
    Q_ENUM(Surface)

    static constexpr const char* compactKey = "livePanel.compact";
    static constexpr const char* hiddenFromShareKey = "livePanel.hiddenFromShare";
    static constexpr const char* shortcutsKey = "livePanel.shortcuts";
    static constexpr const char* cornerKey = "livePanel.corner";

    // Reads the four preferences (a missing value, or one of another type, gives true or
    // topRight); writes nothing.
    explicit LivePanelLayout(core::Preferences& preferences, QObject* parent = nullptr);

    [[nodiscard]] const std::optional<Surface>& activeSurface() const { return activeSurface_; }
    void setActiveSurface(std::optional<Surface> surface);
    [[nodiscard]] const std::optional<QString>& quickAnswerRequest() const { return quickAnswerRequest_; }
    void setQuickAnswerRequest(std::optional<QString> remoteId);
    [[nodiscard]] bool compactTooltipBelow() const { return compactTooltipBelow_; }
    void setCompactTooltipBelow(bool below);
    [[nodiscard]] bool isCompact() const { return isCompact_; }
    void setCompact(bool compact);
    [[nodiscard]] bool isHiddenFromShare() const { return isHiddenFromShare_; }
    void setHiddenFromShare(bool hidden);
    [[nodiscard]] bool shortcutsEnabled() const { return shortcutsEnabled_; }
    void setShortcutsEnabled(bool enabled);
    [[nodiscard]] PanelCorner corner() const { return corner_; }
    void setCorner(PanelCorner corner);

    [[nodiscard]] int activeSurfaceValue() const { return activeSurface_ ? int(*activeSurface_) : -1; }
    void setActiveSurfaceValue(int value);
    [[nodiscard]] QString quickAnswerRequestText() const { return quickAnswerRequest_.value_or(QString()); }
    [[nodiscard]] QString cornerName() const { return rawValue(corner_); }
    // A text that names no corner is ignored.
    void setCornerName(const QString& name);
    // Takes the quick-answer request up: clears it and yields it.
    Q_INVOKABLE QString takeQuickAnswerRequest();

signals:
    void activeSurfaceChanged();
    void quickAnswerRequestChanged();
    void compactTooltipBelowChanged();
    void isCompactChanged();
    void isHiddenFromShareChanged();
    void shortcutsEnabledChanged();
    void cornerChanged();

private:
    void writeFlag(const char* key, bool& field, bool value, void (LivePanelLayout::*changed)());

    core::Preferences& preferences_;
    std::optional<Surface> activeSurface_;
    std::optional<QString> quickAnswerRequest_;
    bool compactTooltipBelow_ = true;
    bool isCompact_ = true;
    bool isHiddenFromShare_ = true;
    bool shortcutsEnabled_ = true;
    PanelCorner corner_ = PanelCorner::topRight;
};

}  // namespace velto::ui::live
