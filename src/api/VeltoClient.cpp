#include "api/VeltoClient.h"

namespace velto::api {

template <class Area>
Area* areaOf(VeltoClient* client) {
    return client;
}

template <class Area>
const Area* areaOf(const VeltoClient* client) {
    return client;
}

template AccountClient* areaOf<AccountClient>(VeltoClient*);
template AskClient* areaOf<AskClient>(VeltoClient*);
template CalendarClient* areaOf<CalendarClient>(VeltoClient*);
template FolderClient* areaOf<FolderClient>(VeltoClient*);
template MeetingClient* areaOf<MeetingClient>(VeltoClient*);
template NoteClient* areaOf<NoteClient>(VeltoClient*);
template PeopleClient* areaOf<PeopleClient>(VeltoClient*);
template WorkspaceClient* areaOf<WorkspaceClient>(VeltoClient*);
template ServiceConnection* areaOf<ServiceConnection>(VeltoClient*);


template const AccountClient* areaOf<AccountClient>(const VeltoClient*);
template const AskClient* areaOf<AskClient>(const VeltoClient*);
template const CalendarClient* areaOf<CalendarClient>(const VeltoClient*);
template const FolderClient* areaOf<FolderClient>(const VeltoClient*);
template const MeetingClient* areaOf<MeetingClient>(const VeltoClient*);
template const NoteClient* areaOf<NoteClient>(const VeltoClient*);
template const PeopleClient* areaOf<PeopleClient>(const VeltoClient*);
template const WorkspaceClient* areaOf<WorkspaceClient>(const VeltoClient*);
template const ServiceConnection* areaOf<ServiceConnection>(const VeltoClient*);

}  // namespace velto::api
