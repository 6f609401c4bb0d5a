#pragma once
// The people picker of one folder: adds the workspace's people and groups with a chosen role, or
// picks a person as the folder's new owner and hands the folder over. The search follows the
// query after a quiet period (the empty query at once); an answer overtaken by a newer query is
// dropped. Groups load once per opening and are filtered here.
#include "core/Generation.h"
#include "folders/views/FolderViewServices.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto::folders::views {

class FolderPeoplePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the people section opens the picker")
    Q_PROPERTY(bool isTransfer READ isTransfer CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(QStringList roleChoices READ roleChoicesList CONSTANT)
    Q_PROPERTY(QVariantList people READ peopleRows NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groupRows NOTIFY changed)
    Q_PROPERTY(bool showsHeadings READ showsHeadings NOTIFY changed)
    Q_PROPERTY(bool showsPeopleHeading READ showsPeopleHeading NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool noMatches READ noMatches NOTIFY changed)
    Q_PROPERTY(QString working READ workingId NOTIFY changed)
    Q_PROPERTY(bool confirmingTransfer READ confirmingTransfer NOTIFY changed)
    Q_PROPERTY(QString transferTitle READ transferTitle NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    enum class Purpose { add, transfer };
    static constexpr std::chrono::milliseconds quietPeriod{250};

    FolderPeoplePickerModel(FolderViewServices services, QString folderId, Purpose purpose, bool offersPeople,
                            bool offersGroups, QObject* parent = nullptr);

    [[nodiscard]] bool isTransfer() const { return purpose_ == Purpose::transfer; }
    [[nodiscard]] Purpose purpose() const { return purpose_; }
    [[nodiscard]] bool offersPeople() const { return offersPeople_; }
    [[nodiscard]] bool offersGroups() const { return offersGroups_; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString placeholder() const;
    [[nodiscard]] const QString& query() const { return query_; }
    void setQuery(const QString& query);
    [[nodiscard]] int role() const { return int(role_); }
    void setRole(int role);
    [[nodiscard]] QStringList roleChoicesList() const { return roleChoices(); }

    // The people of the last answer without the excluded, in the service's order; the groups
    // still addable for the query.
    [[nodiscard]] std::set<QString> excludedUserIds() const;
    [[nodiscard]] std::vector<api::OrganizationMember> shownPeople() const;
    [[nodiscard]] std::vector<api::OrganizationGroup> shownGroups() const;
    [[nodiscard]] QVariantList peopleRows() const;
    [[nodiscard]] QVariantList groupRows() const;
    [[nodiscard]] bool showsHeadings() const { return !shownGroups().empty(); }
    [[nodiscard]] bool showsPeopleHeading() const { return showsHeadings() && !shownPeople().empty(); }
    [[nodiscard]] bool loading() const { return !people_ || (offersGroups_ && !groups_); }
    [[nodiscard]] bool noMatches() const { return !loading() && shownPeople().empty() && shownGroups().empty(); }
    [[nodiscard]] QString workingId() const { return working_.value_or(QString()); }
    [[nodiscard]] bool confirmingTransfer() const { return newOwner_.has_value(); }
    [[nodiscard]] QString transferTitle() const;
    [[nodiscard]] QString problem() const { return services_.store ? services_.store->problemText() : QString(); }

    // A row's add button: a group by its id, a person by their user id.
    Q_INVOKABLE void addGroup(const QString& groupId);
    Q_INVOKABLE void addPerson(const QString& userId);
    // A person's choose button (transfer): asks for confirmation.
    Q_INVOKABLE void chooseOwner(const QString& userId);
    Q_INVOKABLE void confirmTransfer();
    Q_INVOKABLE void cancelTransfer();
    // Done (Escape).
    Q_INVOKABLE void done() { emit closed(); }

signals:
    void changed();
    void queryChanged();
    void closed();

private:
    [[nodiscard]] std::optional<api::FolderDetail> detail() const;
    QCoro::Task<void> search(QString query, core::Generation::Token token);
    QCoro::Task<void> loadGroups();
    QCoro::Task<void> add(QString id, bool group);
    QCoro::Task<void> runTransfer(api::OrganizationMember owner);

    FolderViewServices services_;
    QString folderId_;
    Purpose purpose_;
    bool offersPeople_;
    bool offersGroups_;
    QString query_;
    std::optional<std::vector<api::OrganizationMember>> people_;
    std::optional<std::vector<api::OrganizationGroup>> groups_;
    api::FolderRole role_ = api::FolderRole::viewer;
    std::optional<QString> working_;
    std::optional<api::OrganizationMember> newOwner_;
    core::Generation searches_;
};

}  // namespace velto::folders::views
