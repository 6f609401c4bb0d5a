#pragma once
// The state of a meeting title that renames in place: showing, editing, saving. The page hands it
// a save operation (C++: setSave; QML: answer saveRequested with finishSave / failSave).

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ui::meeting {

class EditableTitleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString currentName READ currentName WRITE setCurrentName NOTIFY currentNameChanged)
    Q_PROPERTY(bool canEdit READ canEdit WRITE setCanEdit NOTIFY canEditChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)
    Q_PROPERTY(QString shownTitle READ shownTitle NOTIFY shownTitleChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool trimmedDraftEmpty READ trimmedDraftEmpty NOTIFY draftChanged)

public:
    using Save = std::function<QCoro::Task<>(QString)>;
    explicit EditableTitleModel(QObject* parent = nullptr);

    [[nodiscard]] QString title() const { return title_; }
    void setTitle(const QString& title);
    [[nodiscard]] QString currentName() const { return currentName_; }
    void setCurrentName(const QString& name);
    [[nodiscard]] bool canEdit() const { return canEdit_; }
    void setCanEdit(bool canEdit);
    [[nodiscard]] QString draft() const { return draft_; }
    void setDraft(const QString& draft);
    [[nodiscard]] bool editing() const { return editing_; }
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] bool focused() const { return focused_; }
    void setFocused(bool focused);
    [[nodiscard]] QString failure() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool hasFailure() const { return failure_.has_value(); }
    [[nodiscard]] std::optional<QString> savedTitle() const { return savedTitle_; }
    [[nodiscard]] QString shownTitle() const { return savedTitle_.value_or(title_); }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] QString trimmedDraft() const { return draft_.trimmed(); }
    [[nodiscard]] bool trimmedDraftEmpty() const { return trimmedDraft().isEmpty(); }

    // The page's save: gets the trimmed, non-empty title; throwing leaves the title unsaved.
    void setSave(Save save) { save_ = std::move(save); }

    Q_INVOKABLE void startEditing();
    Q_INVOKABLE void cancelEditing();
    Q_INVOKABLE void commitTitle();
    // Escape: cancels unless a save runs; always handled.
    Q_INVOKABLE bool handleEscape();
    // The answer to saveRequested when no C++ save is set.
    Q_INVOKABLE void finishSave();
    Q_INVOKABLE void failSave(const QString& message);

signals:
    void titleChanged();
    void currentNameChanged();
    void canEditChanged();
    void draftChanged();
    void editingChanged();
    void savingChanged();
    void focusedChanged();
    void failureChanged();
    void shownTitleChanged();
    void canSaveChanged();
    void saveRequested(const QString& title);

private:
    QCoro::Task<> runSave(QString title);
    void setEditing(bool editing);
    void setSaving(bool saving);
    void setFailure(std::optional<QString> failure);
    void setSavedTitle(std::optional<QString> saved);
    void updateCanSave(bool before);

    QString title_;
    QString currentName_;
    bool canEdit_ = true;
    QString draft_;
    bool editing_ = false;
    bool saving_ = false;
    bool focused_ = false;
    std::optional<QString> failure_;
    std::optional<QString> savedTitle_;
    std::optional<QString> pending_;  // the title a signal-answered save is storing
    Save save_;
};

}  // namespace velto::ui::meeting
