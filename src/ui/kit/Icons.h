#pragma once
// The kit's icons. Views ask by the symbol names of the original design ("magnifyingglass",
// "xmark"); the map turns them into icon-set names ("magnifying-glass", "x") and names it does not
// know pass unchanged. The image "ph-<name>" is drawn as a template, tinted with one colour, by
// the image provider "velto-icon" (image://velto-icon/<icon-set name>/<colour in hex, without #>). A name without
// an image draws an empty square and reports nothing.

#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QString>

namespace velto::ui::kit {

struct PhIcon {
    // The icon-set name of a symbol name (exact, case-sensitive); others come back unchanged.
    static QString iconName(const QString& systemName);
    // Whether the kit holds the image "ph-<iconSetName>".
    static bool hasImage(const QString& iconSetName);
    static QStringList symbolNames();
    // The image of an icon-set name at a size, every pixel in the colour at the image's own
    // coverage; a transparent square when the kit has no such image.
    static QImage render(const QString& iconSetName, const QSize& size, const QColor& color);
};

class PhIconImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* id = "velto-icon";
    PhIconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// QML's access (PhIcons.iconName("xmark")). Its creation installs the image provider in the engine.
class PhIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Made through create() only: QML prefers a default constructor over the factory.
    static PhIcons* create(QQmlEngine* engine, QJSEngine*);
    Q_INVOKABLE QString iconName(const QString& systemName) const { return PhIcon::iconName(systemName); }
    Q_INVOKABLE bool hasImage(const QString& iconSetName) const { return PhIcon::hasImage(iconSetName); }
    // The symbol names the map knows, sorted.
    Q_INVOKABLE QStringList symbolNames() const { return PhIcon::symbolNames(); }

private:
    explicit PhIcons(QObject* parent) : QObject(parent) {}
};

// Installs the kit's image provider into an engine (PhIcons does it on first use).
void installIconProvider(QQmlEngine& engine);

}  // namespace velto::ui::kit
