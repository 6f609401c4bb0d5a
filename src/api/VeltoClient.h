#pragma once
// VeltoClient: the application's only road to the Velto service, one connection
// (api/ServiceConnection.h) with every area's endpoints over it. The program makes the one client
// and hands each part of it the area it calls (an api::FolderClient&, an api::NoteClient* …):
// code that calls the service includes its area's client header, not this one.
#include "api/AccountClient.h"
#include "api/AskClient.h"
#include "api/CalendarClient.h"
#include "api/FolderClient.h"
#include "api/MeetingClient.h"
#include "api/NoteClient.h"
#include "api/PeopleClient.h"
#include "api/WorkspaceClient.h"

namespace velto::api {

class VeltoClient : public AccountClient,
                    public MeetingClient,
                    public WorkspaceClient,
                    public CalendarClient,
                    public PeopleClient,
                    public NoteClient,
                    public FolderClient,
                    public AskClient {
public:
    VeltoClient(QUrl rootURL, std::shared_ptr<TokenStore> tokens, QNetworkAccessManager* session,
                std::shared_ptr<DeviceKeyStore> deviceKey, QString locale)
        : ServiceConnection(std::move(rootURL), std::move(tokens), session, std::move(deviceKey), std::move(locale)) {}
};

}  // namespace velto::api
