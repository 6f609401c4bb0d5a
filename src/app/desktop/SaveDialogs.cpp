#include "app/desktop/SaveDialogs.h"

#include "core/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <qcoro/qcorosignal.h>

VELTO_LOGGING_CATEGORY(lcSaveDialogs, "velto.files")

namespace velto::app {

SaveDialogs::SaveDialogs(QObject* parent) : QObject(parent) {
    platform::files::setSaveDialog([self = QPointer<SaveDialogs>(this)](platform::files::SaveRequest request)
                                       -> QCoro::Task<std::optional<QString>> {
        if (!self) throw platform::files::NoSaveDialog();
        auto choosing = self->choose(std::move(request));
        co_return co_await choosing;
    });
}

SaveDialogs::~SaveDialogs() {
    platform::files::setSaveDialog({});
    // An open question ends as cancelled.
    if (open_) emit answered(request_, QString());
}

QString SaveDialogs::startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QCoro::Task<std::optional<QString>> SaveDialogs::choose(platform::files::SaveRequest request) {
    if (!attached()) throw platform::files::NoSaveDialog();
    if (open_) emit answered(request_, QString());
    const int asked = ++request_;
    open_ = true;
    title_ = request.title;
    const QString folder = startFolder();
    folder_ = QUrl::fromLocalFile(folder);
    suggestedFile_ = QUrl::fromLocalFile(QDir(folder).filePath(request.suggestedName));
    nameFilters_ = request.filterName.isEmpty() ? QStringList() : QStringList{request.filterName};
    defaultSuffix_.clear();
    if (!request.patterns.isEmpty() && request.patterns.front().startsWith(QStringLiteral("*.")))
        defaultSuffix_ = request.patterns.front().mid(2);
    QPointer<SaveDialogs> self(this);
    emit requested();
    while (true) {
        if (!self) co_return std::nullopt;
        const auto [answeredRequest, path] = co_await qCoro(self.data(), &SaveDialogs::answered);
        if (answeredRequest != asked) continue;
        if (path.isEmpty()) co_return std::nullopt;
        co_return path;
    }
}

void SaveDialogs::attach() { ++attached_; }

void SaveDialogs::detach() {
    if (attached_ > 0) --attached_;
}

void SaveDialogs::accept(int request, const QUrl& file) {
    if (!open_ || request != request_) return;
    open_ = false;
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    if (path.isEmpty()) qCInfo(lcSaveDialogs) << "the save dialog chose no local file";
    emit answered(request, path);
}

void SaveDialogs::reject(int request) {
    if (!open_ || request != request_) return;
    open_ = false;
    emit answered(request, QString());
}

}  // namespace velto::app
