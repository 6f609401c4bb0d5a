#include "app/desktop/SaveDialogs.h"

#include "core/Logging.h"
#include "core/Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <qcoro/qcorosignal.h>

VELTO_LOGGING_CATEGORY(lcSaveDialogs, "velto.files")

namespace velto::app::desktop {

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
    if (open_) emit answered(request_, QString(), QString());
}

QString SaveDialogs::startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

SaveDialogs::Choice SaveDialogs::resolve(const QUrl& file, const QUrl& shownFolder, const QString& defaultSuffix) {
    // The chooser's file: address, or the text Qt's drawn dialog hands back for a typed name.
    QString raw;
    if (file.isLocalFile()) raw = file.toLocalFile();
    else if (file.scheme().isEmpty()) raw = QUrl::fromPercentEncoding(file.toEncoded()).trimmed();
    else return {{}, core::strings::appText("mac.export.save.not_local")};
    if (raw.isEmpty()) return {{}, core::strings::appText("mac.export.save.no_name")};
    // Qt's drawn dialog puts a typed absolute path, or one under "~", after the folder it shows.
    const QString shown = shownFolder.isLocalFile() ? QDir::cleanPath(shownFolder.toLocalFile()) : QString();
    if (!shown.isEmpty() && shown != u"/" && raw.startsWith(shown + QLatin1Char('/'))) {
        const QString rest = raw.mid(shown.size() + 1);
        if (rest.startsWith(QLatin1Char('/')) || rest == u"~" || rest.startsWith(QStringLiteral("~/"))) raw = rest;
    }
    if (raw == u"~" || raw.startsWith(QStringLiteral("~/"))) raw = QDir::homePath() + raw.mid(1);
    if (QDir::isRelativePath(raw)) {
        if (shown.isEmpty()) return {{}, core::strings::appText("mac.export.save.not_local")};
        raw = QDir(shown).filePath(raw);
    }
    QString path = raw;
    const bool namesFolder = path.endsWith(QLatin1Char('/'));
    path = QDir::cleanPath(path);
    if (namesFolder || QFileInfo(path).isDir() || QFileInfo(path).fileName().isEmpty())
        return {{}, core::strings::appText("mac.export.save.no_name")};
    if (!defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + defaultSuffix;
    const QString parent = QFileInfo(path).absolutePath();
    if (!QFileInfo(parent).isDir()) return {{}, core::strings::appFormat("mac.export.save.no_folder", {parent})};
    return {path, {}};
}

QString SaveDialogs::replaceTitle() const {
    return replacing_.isEmpty() ? QString() : core::strings::appFormat("mac.export.replace.title", {QFileInfo(replacing_).fileName()});
}

QString SaveDialogs::replaceMessage() const {
    if (replacing_.isEmpty()) return {};
    const QFileInfo file(replacing_);
    return core::strings::appFormat("mac.export.replace.message", {file.fileName(), QDir::toNativeSeparators(file.absolutePath())});
}

void SaveDialogs::setReplacing(const QString& path) {
    if (path == replacing_) return;
    replacing_ = path;
    emit replacingChanged();
}

QCoro::Task<std::optional<QString>> SaveDialogs::choose(platform::files::SaveRequest request) {
    if (!attached()) throw platform::files::NoSaveDialog();
    if (open_) emit answered(request_, QString(), QString());
    setReplacing({});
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
        const auto [answeredRequest, path, problem] = co_await qCoro(self.data(), &SaveDialogs::answered);
        if (answeredRequest != asked) continue;
        if (!problem.isEmpty()) throw UnusableSaveChoice(problem);
        if (path.isEmpty()) co_return std::nullopt;
        co_return path;
    }
}

void SaveDialogs::attach() { ++attached_; }

void SaveDialogs::detach() {
    if (attached_ > 0) --attached_;
}

void SaveDialogs::accept(int request, const QUrl& file, const QUrl& shownFolder) {
    if (!open_ || request != request_ || !replacing_.isEmpty()) return;
    const Choice choice = resolve(file, shownFolder.isEmpty() ? folder_ : shownFolder, defaultSuffix_);
    if (!choice.problem.isEmpty()) {
        qCInfo(lcSaveDialogs) << "the save dialog chose no usable place:" << choice.problem << "(it answered" << file
                              << "in" << shownFolder << ")";
        open_ = false;
        emit answered(request, QString(), choice.problem);
        return;
    }
    // Qt's drawn dialog replaces a file without asking: the person is asked here.
    if (QFileInfo::exists(choice.path)) {
        setReplacing(choice.path);
        return;
    }
    open_ = false;
    emit answered(request, choice.path, QString());
}

void SaveDialogs::reject(int request) {
    if (!open_ || request != request_) return;
    open_ = false;
    setReplacing({});
    emit answered(request, QString(), QString());
}

void SaveDialogs::confirmReplace(int request) {
    if (!open_ || request != request_ || replacing_.isEmpty()) return;
    const QString path = replacing_;
    open_ = false;
    setReplacing({});
    emit answered(request, path, QString());
}

void SaveDialogs::declineReplace(int request) {
    if (!open_ || request != request_ || replacing_.isEmpty()) return;
    // The dialog again, on the name chosen, as the desktops' choosers go back to theirs.
    const QFileInfo chosen(replacing_);
    folder_ = QUrl::fromLocalFile(chosen.absolutePath());
    suggestedFile_ = QUrl::fromLocalFile(chosen.absoluteFilePath());
    setReplacing({});
    emit requested();
}

}  // namespace velto::app::desktop
