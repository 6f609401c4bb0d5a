// The kit's gallery in a window of its own, for tests that read it from another process.
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_KitPlugin)
Q_IMPORT_QML_PLUGIN(Velto_Kit_PreviewsPlugin)

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setTitle(QStringLiteral("Velto Kit Gallery"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(960, 800);
    view.setSource(QUrl(QStringLiteral("qrc:/Velto/Kit/Previews/Gallery.qml")));
    if (view.status() != QQuickView::Ready) return 2;
    view.show();
    return app.exec();
}
