#pragma once
// The measures of the sign-in frame for the space it is given: a wide window (800 or more) shows
// the artwork beside the card, a narrow one only the card. The values follow the size at once.

#include <QObject>
#include <QQmlEngine>

namespace velto::ui::signin {

struct AuthLayout {
    bool wide = false;
    double padding = 16;       // outer padding of the row, every side
    double spacing = 0;        // between the artwork and the card
    double rowMaxWidth = 500;
    double cardWidth = 0;
    double cardHeight = 0;
    double innerPadding = 24;  // of the card's content
    bool showsArtwork = false;

    static constexpr double wideFrom = 800;
    static constexpr double maxCardWidth = 456;
    static constexpr double maxCardHeight = 752;

    static AuthLayout forSize(double width, double height);
    bool operator==(const AuthLayout&) const = default;
};

// QML's view of the same rule: set availableWidth and availableHeight, read the measures.
class AuthLayoutModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AuthLayout)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    Q_PROPERTY(double availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY changed)
    Q_PROPERTY(bool wide READ wide NOTIFY changed)
    Q_PROPERTY(double padding READ padding NOTIFY changed)
    Q_PROPERTY(double spacing READ spacing NOTIFY changed)
    Q_PROPERTY(double rowMaxWidth READ rowMaxWidth NOTIFY changed)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed)
    Q_PROPERTY(double cardHeight READ cardHeight NOTIFY changed)
    Q_PROPERTY(double innerPadding READ innerPadding NOTIFY changed)
    Q_PROPERTY(bool showsArtwork READ showsArtwork NOTIFY changed)

public:
    explicit AuthLayoutModel(QObject* parent = nullptr) : QObject(parent) {}
    double availableWidth() const { return width_; }
    double availableHeight() const { return height_; }
    void setAvailableWidth(double w);
    void setAvailableHeight(double h);
    bool wide() const { return layout_.wide; }
    double padding() const { return layout_.padding; }
    double spacing() const { return layout_.spacing; }
    double rowMaxWidth() const { return layout_.rowMaxWidth; }
    double cardWidth() const { return layout_.cardWidth; }
    double cardHeight() const { return layout_.cardHeight; }
    double innerPadding() const { return layout_.innerPadding; }
    bool showsArtwork() const { return layout_.showsArtwork; }

signals:
    void changed();

private:
    void recompute();
    double width_ = 0;
    double height_ = 0;
    AuthLayout layout_ = AuthLayout::forSize(0, 0);
};

}  // namespace velto::ui::signin
