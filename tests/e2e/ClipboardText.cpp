// Prints the text on the display's clipboard, as another application pasting it would read it:
// the e2e walks check what a copy put there. Exits 1 when the clipboard holds no text.
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    std::fputs(text.toUtf8().constData(), stdout);
    return text.isEmpty() ? 1 : 0;
}
