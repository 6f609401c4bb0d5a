#pragma once
// The rules of the Ask composer's lower half: the leading glyph of an attachment chip, the tool
// row's elements (which show, which are enabled, the send button's face), the policy test before a
// chosen file is attached, the chips of a sent turn with the files the service reported gone, and
// the provider logos of the model picker. Main thread only.
#include "accounts/AssistSettings.h"
#include "api/AskRecords.h"
#include "ask/AskSession.h"
#include "ask/dictation/AskDictation.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::api {
class VeltoClient;
}

namespace velto::ask::views {

// The symbol of a chip's leading glyph: "doc" without an attachment; removed, "doc.badge.ellipsis";
// else by kind, a text file's MIME type telling a table.
[[nodiscard]] QString fileGlyph(const std::optional<api::AskAttachment>& attachment, bool removed);
// The provider's logo image ("ask-provider-<provider>") for exactly "anthropic", "openai" and
// "google"; empty otherwise.
[[nodiscard]] QString providerLogoSource(const QString& provider);

// The file dialog's extensions, all files or the images alone.
extern const QStringList composerFileExtensions;
extern const QStringList composerImageExtensions;

struct ToolRowInputs {
    bool screenContext = false;  // the host binds the screen toggle: the attach menu button
    bool preparing = false;
    bool showsDictation = false;
    bool asking = false;
    bool uploading = false;
    bool canAttachMore = true;
    bool canSend = false;
    bool selectingModel = false;
};

struct ToolRow {
    bool attachMenu = false;        // the menu button (else the plain attach button)
    bool attachEnabled = false;
    bool fileRowsEnabled = false;   // the menu's two file rows
    bool spinner = false;
    bool dictation = false;
    bool dictationEnabled = false;
    QString sendIcon;
    QString sendAccessibilityKey;
    bool sendEnabled = false;
    bool operator==(const ToolRow&) const = default;
};

[[nodiscard]] ToolRow toolRow(const ToolRowInputs& in);

// One composer's tool row over its session: the row's rules, the chips of its files, the last
// failed attempt to attach a file and the dictation problem of its session. The assist settings,
// the dictation and the client default to the Ask environment's.
class AskComposerToolsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ask::AskSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool screenContext READ screenContext WRITE setScreenContext NOTIFY rowChanged)
    Q_PROPERTY(bool preparing READ preparing WRITE setPreparing NOTIFY rowChanged)
    Q_PROPERTY(bool showsDictation READ showsDictation WRITE setShowsDictation NOTIFY rowChanged)
    Q_PROPERTY(bool asking READ asking NOTIFY rowChanged)
    Q_PROPERTY(bool attachMenu READ attachMenu NOTIFY rowChanged)
    Q_PROPERTY(bool attachEnabled READ attachEnabled NOTIFY rowChanged)
    Q_PROPERTY(bool fileRowsEnabled READ fileRowsEnabled NOTIFY rowChanged)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY rowChanged)
    Q_PROPERTY(bool showsDictationButton READ showsDictationButton NOTIFY rowChanged)
    Q_PROPERTY(bool dictationEnabled READ dictationEnabled NOTIFY rowChanged)
    Q_PROPERTY(QString sendIcon READ sendIcon NOTIFY rowChanged)
    Q_PROPERTY(QString sendAccessibleName READ sendAccessibleName NOTIFY rowChanged)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY rowChanged)
    Q_PROPERTY(QString attachmentError READ attachmentError NOTIFY attachmentErrorChanged)
    Q_PROPERTY(QString dictationProblem READ dictationProblem NOTIFY dictationProblemChanged)
    // The composer's chips: {id, name, state ("uploading", "failed", "ready"), glyph, hasError, error}.
    Q_PROPERTY(QVariantList files READ files NOTIFY filesChanged)

public:
    explicit AskComposerToolsModel(QObject* parent = nullptr);
    ~AskComposerToolsModel() override;

    [[nodiscard]] velto::ask::AskSession* session() const { return session_; }
    void setSession(velto::ask::AskSession* session);
    [[nodiscard]] bool screenContext() const { return inputs_.screenContext; }
    void setScreenContext(bool on);
    [[nodiscard]] bool preparing() const { return inputs_.preparing; }
    void setPreparing(bool on);
    [[nodiscard]] bool showsDictation() const { return inputs_.showsDictation; }
    void setShowsDictation(bool on);

    [[nodiscard]] const ToolRow& row() const { return row_; }
    [[nodiscard]] bool asking() const { return inputs_.asking; }
    [[nodiscard]] bool attachMenu() const { return row_.attachMenu; }
    [[nodiscard]] bool attachEnabled() const { return row_.attachEnabled; }
    [[nodiscard]] bool fileRowsEnabled() const { return row_.fileRowsEnabled; }
    [[nodiscard]] bool showsSpinner() const { return row_.spinner; }
    [[nodiscard]] bool showsDictationButton() const { return row_.dictation; }
    [[nodiscard]] bool dictationEnabled() const { return row_.dictationEnabled; }
    [[nodiscard]] QString sendIcon() const { return row_.sendIcon; }
    [[nodiscard]] QString sendAccessibleName() const;
    [[nodiscard]] bool sendEnabled() const { return row_.sendEnabled; }
    [[nodiscard]] QString attachmentError() const { return attachmentError_.value_or(QString()); }
    [[nodiscard]] QString dictationProblem() const;
    [[nodiscard]] QVariantList files() const;

    // Tests and the application give their own; unset, the environment's.
    void setAssist(accounts::AssistSettings* assist) { assist_ = assist; }
    void setDictation(velto::ask::dictation::AskDictation* dictation);
    void setClient(api::VeltoClient* client) { client_ = client; }

    // The chosen file passes the policy first (a task that outlives the row's view).
    Q_INVOKABLE void attachChosenFile(const QUrl& url);
    QCoro::Task<void> attach(QUrl url);
    Q_INVOKABLE void removeFile(const QString& fileId);
    // The file dialog's name filters ("Files (*.png *.jpg …)").
    Q_INVOKABLE static QStringList nameFilters(bool imagesOnly);

signals:
    void sessionChanged();
    void rowChanged();
    void attachmentErrorChanged();
    void dictationProblemChanged();
    void filesChanged();

private:
    void refresh();
    [[nodiscard]] accounts::AssistSettings* assist() const;
    [[nodiscard]] velto::ask::dictation::AskDictation* dictation() const;
    [[nodiscard]] api::VeltoClient* client() const;
    void setAttachmentError(std::optional<QString> error);

    QPointer<velto::ask::AskSession> session_;
    QPointer<accounts::AssistSettings> assist_;
    QPointer<velto::ask::dictation::AskDictation> dictation_;
    api::VeltoClient* client_ = nullptr;
    ToolRowInputs inputs_;
    ToolRow row_ = toolRow({});
    std::optional<QString> attachmentError_;
    QList<QMetaObject::Connection> watches_;
    QMetaObject::Connection dictationWatch_;
};

// The current model's message when it is unavailable and the message is not empty; else empty.
[[nodiscard]] QString unavailableModelMessage(const velto::ask::AskSession& session);

// The model picker over its session: the button's text, logo and state, the menu's rows, the
// progress and the error; the reloads (on a new session, on opening, when the ready attachments
// change, on retry) and the choice.
class AskModelPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ask::AskSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QString buttonProvider READ buttonProvider NOTIFY changed)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY changed)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // Each {id, label, provider, detail, hint, unavailable, selected, enabled, accessibleName}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int loads READ loads NOTIFY loadsChanged)

public:
    explicit AskModelPickerModel(QObject* parent = nullptr);
    [[nodiscard]] velto::ask::AskSession* session() const { return session_; }
    void setSession(velto::ask::AskSession* session);
    void setClient(api::VeltoClient* client) { client_ = client; }

    [[nodiscard]] QString buttonText() const;
    [[nodiscard]] QString buttonProvider() const;
    [[nodiscard]] QString accessibleValue() const;
    [[nodiscard]] bool buttonEnabled() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] QVariantList rows() const;
    // How many reloads this picker asked for.
    [[nodiscard]] int loads() const { return loads_; }

    Q_INVOKABLE void reload();
    // Saves the choice; true (and choiceEnded(true)) when no error followed, so the menu closes.
    QCoro::Task<bool> chooseNow(QString modelId);
    Q_INVOKABLE void choose(const QString& modelId);

signals:
    void sessionChanged();
    void changed();
    void loadsChanged();
    void choiceEnded(bool closes);

private:
    [[nodiscard]] api::VeltoClient* client() const;
    void followAttachments();

    QPointer<velto::ask::AskSession> session_;
    QList<QMetaObject::Connection> watches_;
    QStringList attachmentKey_;
    api::VeltoClient* client_ = nullptr;
    int loads_ = 0;
};

// The chips of one sent turn: the attachments given, the ones the service reported gone (for as
// long as this lives), opening a file through its signed link (web links only), the thumbnails'
// links, and whether use again is offered.
class AskTurnFilesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each {id, name, glyph, plainGlyph, removedLook, openable, useAgain, canUseAgain, isImage}.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY chipsChanged)
    // Moves on whenever a thumbnail's link arrives (thumbnailUrl).
    Q_PROPERTY(int thumbnailRevision READ thumbnailRevision NOTIFY thumbnailsChanged)
    Q_PROPERTY(bool offersUseAgain READ offersUseAgain WRITE setOffersUseAgain NOTIFY chipsChanged)
    // The session a file is put back into (use again); its state and files decide canUseAgain.
    Q_PROPERTY(velto::ask::AskSession* session READ session WRITE setSession NOTIFY chipsChanged)

public:
    using Opener = std::function<bool(const QUrl&)>;
    explicit AskTurnFilesModel(QObject* parent = nullptr);

    void setAttachments(std::vector<api::AskAttachment> attachments);
    // From QML: the attachments as maps with the service's field names.
    Q_INVOKABLE void setAttachmentMaps(const QVariantList& attachments);
    [[nodiscard]] const std::vector<api::AskAttachment>& attachments() const { return attachments_; }
    [[nodiscard]] bool offersUseAgain() const { return offersUseAgain_; }
    void setOffersUseAgain(bool on);
    [[nodiscard]] QVariantList chips() const;
    [[nodiscard]] bool isGone(const QString& id) const { return gone_.contains(id); }
    Q_INVOKABLE bool isGoneId(const QString& id) const { return isGone(id); }
    [[nodiscard]] bool isOpenable(const api::AskAttachment& attachment) const;

    // The client defaults to the environment's, the opener to the desktop's (web links only).
    void setClient(api::VeltoClient* client) { client_ = client; }
    void setOpener(Opener open) { open_ = std::move(open); }

    [[nodiscard]] velto::ask::AskSession* session() const { return session_; }
    void setSession(velto::ask::AskSession* session);
    [[nodiscard]] bool canUseAgain(const api::AskAttachment& attachment) const;
    Q_INVOKABLE void useAgain(const QString& id);

    Q_INVOKABLE void open(const QString& id);
    QCoro::Task<void> openNow(QString id);
    // The thumbnail's link, fetched each time a thumbnail shows; notFound marks the file gone.
    Q_INVOKABLE void loadThumbnail(const QString& id);
    Q_INVOKABLE QUrl thumbnailUrl(const QString& id) const { return thumbnails_.value(id); }
    [[nodiscard]] int thumbnailRevision() const { return thumbnailRevision_; }
    QCoro::Task<void> loadThumbnailNow(QString id);

signals:
    void chipsChanged();
    void thumbnailsChanged();

private:
    [[nodiscard]] api::VeltoClient* client() const;
    [[nodiscard]] const api::AskAttachment* find(const QString& id) const;
    void markGone(const QString& id);

    std::vector<api::AskAttachment> attachments_;
    QSet<QString> gone_;
    QHash<QString, QUrl> thumbnails_;
    int thumbnailRevision_ = 0;
    bool offersUseAgain_ = false;
    QPointer<velto::ask::AskSession> session_;
    QList<QMetaObject::Connection> watches_;
    api::VeltoClient* client_ = nullptr;
    Opener open_;
};

}  // namespace velto::ask::views
