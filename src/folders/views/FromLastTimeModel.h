#pragma once
// What a folder carries into its next meeting: the decisions of the latest earlier meeting with a
// note and the earlier meetings' actions still open, each with a check button that marks it done
// in place. The summary is the folder store's continuity, read again after every tick. An owner
// that keeps the summary itself sets provided: the model then never loads on appearing, takes
// the owner's summary through setSummary and hands every reload back through summaryReloaded.
// Main thread only.
#include "folders/views/FolderViewServices.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <map>

namespace velto::folders::views {

class FromLastTimeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the folders environment makes a summary's model")
    Q_PROPERTY(QString folderId READ folderId WRITE setFolderId NOTIFY folderIdChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY inputsChanged)
    Q_PROPERTY(bool provided READ provided WRITE setProvided NOTIFY inputsChanged)
        Q_PROPERTY(int layout READ layout NOTIFY changed)
    Q_PROPERTY(int spacing READ spacing NOTIFY inputsChanged)
    Q_PROPERTY(QString decidedHeader READ decidedHeader NOTIFY changed)
    Q_PROPERTY(QStringList decisions READ decisions NOTIFY changed)
    Q_PROPERTY(QString stillOpenHeader READ stillOpenHeader NOTIFY changed)
    Q_PROPERTY(QVariantList actions READ actionRows NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // A refused tick's reason, under the list.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    enum Layout { Loading = 0, Sections = 1, Single = 2 };
    Q_ENUM(Layout)

    explicit FromLastTimeModel(FolderViewServices services, QObject* parent = nullptr);

    [[nodiscard]] QString folderId() const { return folderId_; }
    void setFolderId(const QString& id);
    // A local meeting left out of the summary.
    void setExcluding(std::optional<QUuid> meeting) { excluding_ = meeting; }
    [[nodiscard]] bool compact() const { return compact_; }
    void setCompact(bool compact);
    [[nodiscard]] bool provided() const { return provided_; }
    void setProvided(bool provided);
    void setSummary(std::optional<FolderContinuity> summary);
    [[nodiscard]] const std::optional<FolderContinuity>& summary() const { return summary_; }

    [[nodiscard]] int layout() const;
    [[nodiscard]] int spacing() const { return compact_ ? 10 : 16; }
    [[nodiscard]] QString decidedHeader() const;
    [[nodiscard]] QStringList decisions() const;
    [[nodiscard]] QString stillOpenHeader() const;
    [[nodiscard]] QVariantList actionRows() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] QString problem() const { return problem_; }
    [[nodiscard]] bool isDone(const QString& itemId) const;

    // A title with its date after a middle dot, unless the title already holds that date text.
    static QString datedMeetingTitle(const QString& title, const QDateTime& at);

    // The view appeared or its folder changed: reads the summary unless the owner provides it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void toggle(const QString& itemId);
    QCoro::Task<void> reload();
    // Flips the row at once, marks the action, flips it back when the store refused, then reads
    // the summary again in every case. It runs to its end even when the row has gone.
    QCoro::Task<void> mark(QString itemId);

signals:
    void folderIdChanged();
    void inputsChanged();
    void changed();
    void summaryReloaded();

private:
    [[nodiscard]] const FolderContinuity::Item* action(const QString& itemId) const;
    [[nodiscard]] bool online() const { return services_.online(); }

    FolderViewServices services_;
    QString folderId_;
    std::optional<QUuid> excluding_;
    bool compact_ = false;
    bool provided_ = false;
    std::optional<FolderContinuity> summary_;
    std::map<QString, bool> done_;
    QString problem_;
};

}  // namespace velto::folders::views
