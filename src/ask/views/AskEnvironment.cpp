#include "ask/views/AskEnvironment.h"

#include "core/Strings.h"
#include "folders/FolderStore.h"
#include "folders/WorkspaceMeetings.h"
#include "store/MeetingLibrary.h"
#include "ask/views/AskComposer.h"

#include <QQmlEngine>
#include <QUuid>

namespace velto::ask::views {

const char* typingOnlyKey(recorder::DictationMicrophone::Reason reason) {
    using R = recorder::DictationMicrophone::Reason;
    switch (reason) {
    case R::none: return "";
    case R::inPerson: return "mac.ask.dictation.typing_only.in_person";
    case R::voiceNote: return "mac.ask.dictation.typing_only.voice_note";
    case R::noCallAudio: return "mac.ask.dictation.typing_only.no_call_audio";
    case R::paused: return "mac.ask.dictation.typing_only.paused";
    case R::muted: return "mac.ask.dictation.typing_only.muted";
    case R::busy: return "mac.ask.dictation.typing_only.busy";
    }
    return "";
}

QString AskEnvironment::newOwnerId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString AskEnvironment::typingOnlyText(int reason) {
    if (reason < 0 || reason > static_cast<int>(recorder::DictationMicrophone::Reason::busy)) return {};
    const char* key = typingOnlyKey(static_cast<recorder::DictationMicrophone::Reason>(reason));
    return *key ? core::strings::text(key) : QString();
}

QString AskEnvironment::formatText(const QString& key, const QString& argument) {
    return core::strings::format(key.toStdString(), {argument});
}

QString AskEnvironment::unavailableModelMessage(velto::ask::AskSession* session) {
    return session ? velto::ask::views::unavailableModelMessage(*session) : QString();
}

QString AskEnvironment::providerLogo(const QString& provider) { return providerLogoSource(provider); }

AskEnvironment* AskEnvironment::create(QQmlEngine*, QJSEngine*) {
    AskEnvironment* env = &shared();
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

AskEnvironment& AskEnvironment::shared() {
    static auto* env = new AskEnvironment;
    return *env;
}

void AskEnvironment::setDockStore(velto::ask::AskDockStore* store) {
    if (dockStore_ == store) return;
    dockStore_ = store;
    emit changed();
}

void AskEnvironment::setAssist(accounts::AssistSettings* assist) {
    if (assist_ == assist) return;
    assist_ = assist;
    emit changed();
}

void AskEnvironment::setDictation(velto::ask::dictation::AskDictation* dictation) {
    if (dictation_ == dictation) return;
    dictation_ = dictation;
    emit changed();
}

void AskEnvironment::setClient(api::VeltoClient* client) {
    if (client_ == client) return;
    client_ = client;
    emit changed();
}

void AskEnvironment::setAccount(accounts::AccountStore* account) {
    if (account_ == account) return;
    account_ = account;
    emit changed();
}

void AskEnvironment::setRecorder(recorder::MeetingRecorder* recorder) {
    if (recorder_ == recorder) return;
    recorder_ = recorder;
    emit changed();
}

void AskEnvironment::setPaneMeeting(velto::ask::pane::PaneMeeting* meeting) {
    if (paneMeeting_ == meeting) return;
    paneMeeting_ = meeting;
    emit changed();
}

store::MeetingLibrary* AskEnvironment::library() const { return library_; }
folders::FolderStore* AskEnvironment::folderStore() const { return folderStore_; }
folders::WorkspaceMeetings* AskEnvironment::workspaceMeetings() const { return workspaceMeetings_; }

void AskEnvironment::setLibrary(store::MeetingLibrary* library) {
    if (library_ == library) return;
    library_ = library;
    emit changed();
}

void AskEnvironment::setFolderStore(folders::FolderStore* store) {
    if (folderStore_ == store) return;
    folderStore_ = store;
    emit changed();
}

void AskEnvironment::setWorkspaceMeetings(folders::WorkspaceMeetings* meetings) {
    if (workspaceMeetings_ == meetings) return;
    workspaceMeetings_ = meetings;
    emit changed();
}

}  // namespace velto::ask::views
