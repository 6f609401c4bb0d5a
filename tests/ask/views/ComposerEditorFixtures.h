#pragma once
// What the composer editor's view tests cannot do from QML: put files, pictures and text on the
// clipboard, drop files or text on the editor, and type through an input method (a composition,
// then its commit).
#include <QObject>
#include <QStringList>

namespace velto::ask::views::testing {

class ComposerEditorKit : public QObject {
    Q_OBJECT
public:
    // Local files as a file manager copies them: their URLs and their names as plain text.
    Q_INVOKABLE void copyFiles(const QStringList& paths);
    // A screenshot: PNG bytes only.
    Q_INVOKABLE void copyPng();
    // A picture in another format (BMP) only.
    Q_INVOKABLE void copyBitmap();
    // Rich text that also carries a picture.
    Q_INVOKABLE void copyTextWithImage(const QString& text);
    Q_INVOKABLE void copyText(const QString& text);
    // The item's input method: a composition in progress, then its commit.
    Q_INVOKABLE void compose(QObject* item, const QString& preedit);
    Q_INVOKABLE void commit(QObject* item, const QString& text);
    // A drag from elsewhere let go over the item at (x, y): local files (their URLs only), or text.
    Q_INVOKABLE void dropFiles(QObject* item, qreal x, qreal y, const QStringList& paths);
    Q_INVOKABLE void dropText(QObject* item, qreal x, qreal y, const QString& text);
    // Whether the bytes are a PNG of the picture copied (4 × 3).
    Q_INVOKABLE bool isCopiedPicture(const QByteArray& png) const;
};

}  // namespace velto::ask::views::testing
