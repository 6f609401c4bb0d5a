#pragma once
// The row of an upcoming calendar event that ties its series to a folder. When a folder follows
// the series it names that folder (a button that opens the folder's summary of earlier meetings)
// and, when this occurrence will be filed, the start line with its skip and take-back; when no
// folder follows a recurring series it offers the filing menu for the whole series; otherwise
// it shows nothing. A folder chosen in the menu follows the series: the menu's owner files the
// series, so its alert offers the series button alone. Main thread only.
#include "folders/views/FolderViewServices.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace velto::folders::views {

class UpcomingFolderRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the folders environment makes an upcoming row's model")
    // The calendar event (a detection::calendar::CalendarEvent in a QVariant).
    Q_PROPERTY(QVariant event READ eventValue WRITE setEventValue NOTIFY changed)
    // "folder" (a folder follows the series), "menu" (a recurring series no folder follows) or "none".
    Q_PROPERTY(QString form READ form NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(QString headerFolderId READ headerFolderId NOTIFY changed)
    Q_PROPERTY(QString headerFolderName READ headerFolderName NOTIFY changed)
    Q_PROPERTY(QString headerAccessibleName READ headerAccessibleName NOTIFY changed)
    // The start line: shown when an occurrence of the series is filed into a folder.
    Q_PROPERTY(bool showsStartLine READ showsStartLine NOTIFY changed)
    Q_PROPERTY(bool skipped READ skipped NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString skipTitle READ skipTitle NOTIFY changed)
    Q_PROPERTY(QString skipHelp READ skipHelp NOTIFY changed)
    // The filing menu's inputs.
    Q_PROPERTY(QString seriesUid READ seriesUid NOTIFY changed)
    Q_PROPERTY(QString seriesTitle READ seriesTitle NOTIFY changed)
    Q_PROPERTY(bool menuEnabled READ online NOTIFY changed)
    Q_PROPERTY(QString menuHelp READ menuHelp NOTIFY changed)
    Q_PROPERTY(QString menuTitle READ menuTitle CONSTANT)

public:
    explicit UpcomingFolderRowModel(FolderViewServices services, QObject* parent = nullptr);

    [[nodiscard]] const std::optional<detection::calendar::CalendarEvent>& event() const { return event_; }
    void setEvent(std::optional<detection::calendar::CalendarEvent> event);
    [[nodiscard]] QVariant eventValue() const;
    void setEventValue(const QVariant& value);

    [[nodiscard]] std::optional<api::Folder> headerFolder() const;
    // The folder that this occurrence's meeting is filed into (the filing rule's pick).
    [[nodiscard]] std::optional<api::Folder> startFolder() const;
    [[nodiscard]] QString form() const;
    [[nodiscard]] bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    [[nodiscard]] QString headerFolderId() const;
    [[nodiscard]] QString headerFolderName() const;
    [[nodiscard]] QString headerAccessibleName() const;
    [[nodiscard]] bool showsStartLine() const { return form() == u"folder" && startFolder().has_value(); }
    [[nodiscard]] bool skipped() const;
    [[nodiscard]] QString startText() const;
    [[nodiscard]] QString skipTitle() const;
    [[nodiscard]] QString skipHelp() const;
    [[nodiscard]] QString seriesUid() const { return event_ ? event_->iCalUID.value_or(QString()) : QString(); }
    [[nodiscard]] QString seriesTitle() const { return event_ ? event_->title : QString(); }
    [[nodiscard]] bool online() const { return services_.online(); }
    [[nodiscard]] QString menuHelp() const;
    [[nodiscard]] static QString menuTitle();

    Q_INVOKABLE void toggleExpanded() { setExpanded(!expanded_); }
    // The start line's button: skips this occurrence, or takes the skip back. Works offline.
    Q_INVOKABLE void toggleSkip();
    // The filing menu's choice: the folder follows the series. A false add, or a folder the store
    // no longer holds, does nothing.
    Q_INVOKABLE void setFolder(const QString& folderId, bool add);
    QCoro::Task<void> fileSeries(QString folderId, bool add);

signals:
    void changed();
    void expandedChanged();

private:
    FolderViewServices services_;
    std::optional<detection::calendar::CalendarEvent> event_;
    bool expanded_ = false;
};

}  // namespace velto::folders::views
