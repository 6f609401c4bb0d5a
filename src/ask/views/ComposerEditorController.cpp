#include "ask/views/ComposerEditorController.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace velto::ask::views {

qreal composerHeight(const QString& text, qreal width, const QFont& font, qreal maximumHeight) {
    const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
    const QFontMetricsF metrics(font);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max<qreal>(width, 40), 1e7),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, measured);
    // A text ending in a line break lays out one more (empty) line than the metrics count.
    qreal height = bounds.height();
    if (measured.endsWith(QLatin1Char('\n'))) height += metrics.height();
    return std::max<qreal>(std::min<qreal>(std::ceil(height) + 6, maximumHeight), 24);
}

int caretAfterReplacing(int oldCaret, int oldLength, int newLength, int boundLocation) {
    if (oldCaret == oldLength) return newLength;
    return std::clamp(boundLocation, 0, newLength);
}

bool submitsOnKey(int key, Qt::KeyboardModifiers modifiers, bool composing) {
    return key == Qt::Key_Return && !modifiers.testFlag(Qt::ShiftModifier) && !composing;
}

QList<QUrl> mimeFileUrls(const QMimeData& data) {
    QList<QUrl> files;
    if (!data.hasUrls()) return files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) files.append(url);
    return files;
}

std::optional<QByteArray> mimeImagePng(const QMimeData& data) {
    if (data.hasFormat(QStringLiteral("image/png"))) {
        QByteArray png = data.data(QStringLiteral("image/png"));
        if (!png.isEmpty()) return png;
    }
    QImage image;
    if (data.hasImage()) image = qvariant_cast<QImage>(data.imageData());
    for (const QString& format : data.formats()) {
        if (!image.isNull()) break;
        if (format.startsWith(QLatin1String("image/"))) image = QImage::fromData(data.data(format));
    }
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty()) return std::nullopt;
    return png;
}

ComposerInput pastedInput(const QMimeData& data, bool attachesFiles, bool attachesImages) {
    if (attachesFiles) {
        if (auto files = mimeFileUrls(data); !files.isEmpty()) return {ComposerInput::Kind::files, files, {}};
    }
    if (attachesImages && !data.hasText()) {
        if (auto png = mimeImagePng(data)) return {ComposerInput::Kind::image, {}, *png};
    }
    return {};
}

ComposerInput droppedInput(const QMimeData& data, bool attachesFiles) { return pastedInput(data, attachesFiles, false); }

namespace {

// The data of a DropArea's drag event, format by format.
std::unique_ptr<QMimeData> dragData(QObject* event) {
    auto data = std::make_unique<QMimeData>();
    if (!event) return data;
    const QStringList formats = event->property("formats").toStringList();
    for (const QString& format : formats) {
        QByteArray bytes;
        if (QMetaObject::invokeMethod(event, "getDataAsArrayBuffer", Qt::DirectConnection, Q_RETURN_ARG(QByteArray, bytes),
                                      Q_ARG(QString, format)))
            data->setData(format, bytes);
    }
    return data;
}

}  // namespace

ComposerEditorController::ComposerEditorController(QObject* parent) : QObject(parent) {}

ComposerEditorController::~ComposerEditorController() {
    if (window_) window_->removeEventFilter(this);
}

void ComposerEditorController::setEditor(QQuickItem* editor) {
    if (editor_ == editor) return;
    for (const auto& c : editorWatches_) disconnect(c);
    editorWatches_.clear();
    editor_ = editor;
    if (editor) {
        editorWatches_.append(connect(editor, &QQuickItem::windowChanged, this, [this](QQuickWindow* w) { watch(w); }));
        editorWatches_.append(connect(editor, &QQuickItem::activeFocusChanged, this, [this] { focusChanged(); }));
    }
    watch(editor ? editor->window() : nullptr);
    emit editorChanged();
}

void ComposerEditorController::setFrame(QQuickItem* frame) {
    if (frame_ == frame) return;
    frame_ = frame;
    emit frameChanged();
}

void ComposerEditorController::setSurfaceView(QQuickItem* surface) {
    if (surface_ == surface) return;
    surface_ = surface;
    emit surfaceViewChanged();
}

void ComposerEditorController::setInteractive(bool interactive) {
    if (interactive_ == interactive) return;
    interactive_ = interactive;
    if (!interactive && editor_ && editor_->hasActiveFocus()) releaseFocusLater();
    emit interactiveChanged();
}

void ComposerEditorController::setFocusRequest(int request) {
    if (focusRequest_ == request) return;
    focusRequest_ = request;
    emit focusRequestChanged();
    if (request == lastFocusRequest_) return;
    lastFocusRequest_ = request;
    QTimer::singleShot(0, this, [this] {
        if (editor_ && interactive_) editor_->forceActiveFocus(Qt::OtherFocusReason);
    });
}

void ComposerEditorController::setAttachesFiles(bool on) {
    if (attachesFiles_ == on) return;
    attachesFiles_ = on;
    emit attachesChanged();
}

void ComposerEditorController::setAttachesImages(bool on) {
    if (attachesImages_ == on) return;
    attachesImages_ = on;
    emit attachesChanged();
}

bool ComposerEditorController::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && pasteFrom(*data);
}

bool ComposerEditorController::pasteFrom(const QMimeData& data) {
    const ComposerInput input = pastedInput(data, attachesFiles_, attachesImages_);
    switch (input.kind) {
    case ComposerInput::Kind::files:
        emit filesAttached(input.files);
        return true;
    case ComposerInput::Kind::image:
        emit imageAttached(input.png);
        return true;
    case ComposerInput::Kind::text:
        break;
    }
    return false;
}

bool ComposerEditorController::drop(QObject* dragEvent) {
    const auto data = dragData(dragEvent);
    const ComposerInput input = droppedInput(*data, attachesFiles_);
    if (input.kind != ComposerInput::Kind::files) return false;
    emit filesAttached(input.files);
    return true;
}

bool ComposerEditorController::carriesFiles(QObject* dragEvent) const {
    return attachesFiles_ && !mimeFileUrls(*dragData(dragEvent)).isEmpty();
}

void ComposerEditorController::watch(QQuickWindow* window) {
    if (window_ == window) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window) window->installEventFilter(this);
    emit watchedWindowChanged();
}

void ComposerEditorController::focusChanged() {
    if (!editor_ || !editor_->hasActiveFocus()) return;
    if (!interactive_) {
        releaseFocusLater();
        return;
    }
    emit activated();
}

void ComposerEditorController::releaseFocusLater() {
    QTimer::singleShot(0, this, [this] {
        if (editor_ && !interactive_ && editor_->hasActiveFocus()) editor_->setFocus(false);
    });
}

bool ComposerEditorController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || watched != window_) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton) return false;
    if (!editor_ || editor_->window() != window_) return false;
    const QPointF at = press->scenePosition();
    QQuickItem* field = frame_ ? frame_.data() : editor_.data();
    if (editor_->hasActiveFocus() && !field->contains(field->mapFromScene(at))) editor_->setFocus(false);
    if (surface_ && surface_->window() == window_ && !surface_->contains(surface_->mapFromScene(at)))
        emit dismissRequested();
    return false;
}

ChatSurfaceRegion::ChatSurfaceRegion(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    setFlag(ItemHasContents, false);
}

}  // namespace velto::ask::views
