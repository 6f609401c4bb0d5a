#pragma once
// AskHistoryModel: the rows of the chat surface's history popover. First the sessions of this run
// that hold something (a turn, a pending question or a draft), newest first; then the chats stored
// on the service, in the service's order, but for those open as a session of this run (listed or
// not). A session row pins its session and closes the popover; a chat row fetches the chat and
// opens it (AskChatSurfaceModel::openStoredChat). The loading, error and empty lines follow the
// surface's state. Keeps no state of its own. Main thread only.
#include "ask/views/AskChatSurfaceModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace velto::ask::views {

class AskHistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ask::views::AskChatSurfaceModel* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    // Nothing listed, nothing loading and no error.
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY stateChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, RowIdRole, LabelRole, EnabledRole };
    struct Row {
        enum class Kind { session, chat };
        Kind kind = Kind::session;
        QString id;
        QString label;
        friend bool operator==(const Row&, const Row&) = default;
    };

    explicit AskHistoryModel(QObject* parent = nullptr);

    [[nodiscard]] AskChatSurfaceModel* surface() const { return surface_; }
    void setSurface(AskChatSurfaceModel* surface);
    [[nodiscard]] const QList<Row>& rows() const { return rows_; }
    [[nodiscard]] int count() const { return int(rows_.size()); }
    [[nodiscard]] bool loading() const { return surface_ && surface_->loadingHistory(); }
    [[nodiscard]] QString error() const { return surface_ ? surface_->historyErrorText() : QString(); }
    [[nodiscard]] bool showsEmpty() const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The row's action.
    Q_INVOKABLE void choose(int row);

signals:
    void surfaceChanged();
    void rowsChanged();
    void stateChanged();

private:
    void watch();
    void rebuild();
    [[nodiscard]] QList<Row> build() const;

    QPointer<AskChatSurfaceModel> surface_;
    QPointer<velto::ask::AskDockStore> store_;
    QList<QMetaObject::Connection> watches_;
    QList<QMetaObject::Connection> sessionWatches_;
    QList<Row> rows_;
};

}  // namespace velto::ui::ask
