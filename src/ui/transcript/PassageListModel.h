#pragma once
// The rows of a transcript list, keyed by their passage's first line id. apply() takes the new
// rows and changes the model by difference: rows that went are removed, new rows inserted where
// they stand, and every kept row whose content changed (text, finality, presentation key or what
// the bubble shows) signals dataChanged, wherever it sits. Unchanged rows keep their delegates.

#include "ui/transcript/Passage.h"

#include <QAbstractListModel>
#include <QHash>
#include <QQmlEngine>

namespace velto::ui::transcript {

struct PassageRow {
    QUuid id;
    QString text;
    bool isFinal = true;
    QString presentationKey;
    QString speakerName;
    QString speakerId;
    bool isMe = false;
    bool startsTurn = false;
    bool endsTurn = false;
    QString time;
    // An in-room voice that still has its automatic name (the bubble offers to name it), and a
    // text in a right-to-left script (aligned trailing).
    bool isUnnamedVoice = false;
    bool isRightToLeft = false;
    bool operator==(const PassageRow&) const = default;
};

// "m:ss" (or "h:mm:ss") of seconds from the start of the meeting.
QString elapsedText(double seconds);

// The row of a recorder passage: the user speaks on the microphone channel.
PassageRow passageRow(const Passage<recorder::Line>& passage);

template <PassageLine L, typename Fill>
std::vector<PassageRow> passageRows(const std::vector<Passage<L>>& passages, Fill&& fill) {
    std::vector<PassageRow> rows;
    rows.reserve(passages.size());
    for (const auto& p : passages) rows.push_back(fill(p));
    return rows;
}

class PassageListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, TextRole, IsFinalRole, PresentationKeyRole, SpeakerNameRole, SpeakerIdRole,
        IsMeRole, StartsTurnRole, EndsTurnRole, TimeRole, IsUnnamedVoiceRole, IsRightToLeftRole
    };

    explicit PassageListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<PassageRow>& rows() const { return rows_; }

    void apply(std::vector<PassageRow> rows);
    // QML fixtures and previews: rows as maps of the role names.
    Q_INVOKABLE void applyList(const QVariantList& rows);

signals:
    void countChanged();

private:
    std::vector<PassageRow> rows_;
};

}  // namespace velto::ui::transcript
