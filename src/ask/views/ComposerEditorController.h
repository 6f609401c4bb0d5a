#pragma once
// ComposerEditorController: what the Ask composer's text entry (AskComposerEditor.qml) does beyond
// a plain text area. The height it asks for; where the caret goes when the owner replaces the
// text; which key sends; what a paste or a drop attaches instead of inserting (files, a pasted
// image as PNG); focus taken once per new request and given up while the editor is not
// interactive, both on the next turn of the event loop; and the clicks in its window outside it,
// which end editing, and outside the chat surface's region, which ask the owner to dismiss.
//
// The click watch is an event filter on the editor's window, installed when the editor enters a
// window and removed when it leaves (one at a time); it never takes a click from the window.
// Main thread only.
#include <QByteArray>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QMimeData;

namespace velto::ask::views {

// The editor's height for a width: the text (a single space when empty) laid out at
// max(width, 40) in the font, rounded up to a whole point, plus 6; then at most maximumHeight,
// then at least 24.
[[nodiscard]] qreal composerHeight(const QString& text, qreal width, const QFont& font, qreal maximumHeight);
// The caret once the owner replaced the whole text: at the new end when it stood at the old end,
// else at the owner's selection location, cut to the new length.
[[nodiscard]] int caretAfterReplacing(int oldCaret, int oldLength, int newLength, int boundLocation);
// Return (not the keypad's Enter) without Shift and outside an input-method composition.
[[nodiscard]] bool submitsOnKey(int key, Qt::KeyboardModifiers modifiers, bool composing);
// The local files of the data's URL list, in order; none when it names no local file.
[[nodiscard]] QList<QUrl> mimeFileUrls(const QMimeData& data);
// A PNG of the data's image: image/png as it is, any other image format through QImage.
[[nodiscard]] std::optional<QByteArray> mimeImagePng(const QMimeData& data);

struct ComposerInput {
    enum class Kind { text, files, image };
    Kind kind = Kind::text;
    QList<QUrl> files;
    QByteArray png;
};
// A paste: files when they are attached and the data names some; else, when images are attached
// and the data holds no plain text, its image; else text for the text area's own paste.
[[nodiscard]] ComposerInput pastedInput(const QMimeData& data, bool attachesFiles, bool attachesImages);
// A drop attaches files only; anything else is text.
[[nodiscard]] ComposerInput droppedInput(const QMimeData& data, bool attachesFiles);

class ComposerEditorController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The text item that takes the keyboard.
    Q_PROPERTY(QQuickItem* editor READ editor WRITE setEditor NOTIFY editorChanged)
    // The editor's whole field, for telling a click inside it from one outside; the editor when unset.
    Q_PROPERTY(QQuickItem* frame READ frame WRITE setFrame NOTIFY frameChanged)
    // The chat surface's region (ChatSurfaceRegion), held weakly; none skips the dismiss test.
    Q_PROPERTY(QQuickItem* surfaceView READ surfaceView WRITE setSurfaceView NOTIFY surfaceViewChanged)
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    Q_PROPERTY(int focusRequest READ focusRequest WRITE setFocusRequest NOTIFY focusRequestChanged)
    Q_PROPERTY(bool attachesFiles READ attachesFiles WRITE setAttachesFiles NOTIFY attachesChanged)
    Q_PROPERTY(bool attachesImages READ attachesImages WRITE setAttachesImages NOTIFY attachesChanged)
    // The window whose clicks are watched; none while the editor is in none.
    Q_PROPERTY(QQuickWindow* watchedWindow READ watchedWindow NOTIFY watchedWindowChanged)

public:
    explicit ComposerEditorController(QObject* parent = nullptr);
    ~ComposerEditorController() override;

    [[nodiscard]] QQuickItem* editor() const { return editor_; }
    void setEditor(QQuickItem* editor);
    [[nodiscard]] QQuickItem* frame() const { return frame_; }
    void setFrame(QQuickItem* frame);
    [[nodiscard]] QQuickItem* surfaceView() const { return surface_; }
    void setSurfaceView(QQuickItem* surface);
    [[nodiscard]] bool interactive() const { return interactive_; }
    void setInteractive(bool interactive);
    [[nodiscard]] int focusRequest() const { return focusRequest_; }
    void setFocusRequest(int request);
    [[nodiscard]] bool attachesFiles() const { return attachesFiles_; }
    void setAttachesFiles(bool on);
    [[nodiscard]] bool attachesImages() const { return attachesImages_; }
    void setAttachesImages(bool on);
    [[nodiscard]] QQuickWindow* watchedWindow() const { return window_; }

    Q_INVOKABLE qreal heightFor(const QString& text, qreal width, const QFont& font, qreal maximumHeight) const {
        return composerHeight(text, width, font, maximumHeight);
    }
    Q_INVOKABLE int caretAfter(int oldCaret, int oldLength, int newLength, int boundLocation) const {
        return caretAfterReplacing(oldCaret, oldLength, newLength, boundLocation);
    }
    Q_INVOKABLE bool submits(int key, int modifiers, bool composing) const {
        return submitsOnKey(key, Qt::KeyboardModifiers(modifiers), composing);
    }
    // The clipboard's content: true when it was attached (nothing is to be inserted).
    Q_INVOKABLE bool paste();
    bool pasteFrom(const QMimeData& data);
    // A DropArea's drop event (DragEvent): true when it attached files.
    Q_INVOKABLE bool drop(QObject* dragEvent);
    // Whether a drag (DragEvent) carries files the editor would attach.
    Q_INVOKABLE bool carriesFiles(QObject* dragEvent) const;

signals:
    void editorChanged();
    void frameChanged();
    void surfaceViewChanged();
    void interactiveChanged();
    void focusRequestChanged();
    void attachesChanged();
    void watchedWindowChanged();
    void filesAttached(const QList<QUrl>& urls);
    void imageAttached(const QByteArray& png);
    // A press in the editor's window outside the surface's region.
    void dismissRequested();
    // The editor took the keyboard while interactive.
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);
    void focusChanged();
    void releaseFocusLater();

    QPointer<QQuickItem> editor_;
    QPointer<QQuickItem> frame_;
    QPointer<QQuickItem> surface_;
    QPointer<QQuickWindow> window_;
    QList<QMetaObject::Connection> editorWatches_;
    bool interactive_ = true;
    int focusRequest_ = 0;
    int lastFocusRequest_ = 0;
    bool attachesFiles_ = false;
    bool attachesImages_ = false;
};

// The area of a chat surface, laid as its card's background: a plain item that takes no input, so
// that clicks reach what lies in and under the card. The composer editor holds it weakly.
class ChatSurfaceRegion : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ChatSurfaceRegion(QQuickItem* parent = nullptr);
};

}  // namespace velto::ask::views
