#pragma once
// Cards as list rows for views, keyed by their row key: the texts a card draws, its tint token
// and its identities.

#include "ui/meeting/HomeCard.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <vector>

namespace velto::ui::meeting {

class HomeCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The title of a card without one (a voice note has its own).
    Q_PROPERTY(QString fallbackTitle READ fallbackTitle WRITE setFallbackTitle NOTIFY fallbackTitleChanged)

public:
    enum Role {
        RowKeyRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        TimeRole,
        DurationRole,
        PeopleRole,
        StateRole,
        AccentRole,
        MeetingIdRole,
        WorkspaceIdRole,
        IsVoiceNoteRole,
        NothingTranscribedRole,
        ProcessingRole,
    };

    explicit HomeCardListModel(QObject* parent = nullptr);
    void setCards(std::vector<MeetingCard> cards);
    [[nodiscard]] const std::vector<MeetingCard>& cards() const { return cards_; }
    [[nodiscard]] int count() const { return static_cast<int>(cards_.size()); }
    [[nodiscard]] QString fallbackTitle() const { return fallbackTitle_; }
    void setFallbackTitle(const QString& title);
    // The row of a key, or -1.
    Q_INVOKABLE int indexOfKey(const QString& rowKey) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void fallbackTitleChanged();

private:
    std::vector<MeetingCard> cards_;
    QString fallbackTitle_;
};

}  // namespace velto::ui::meeting
