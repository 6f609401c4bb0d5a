#pragma once
// The steps a start of the program takes before the application is built (main.cpp): the
// allocator's arenas, the links on the command line, the hand-over to a Velto that already runs,
// the store's lock, and the message that ends a start that cannot go on.
#include "accounts/SignInCallbackChannel.h"

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto::app::wiring {

void tuneAllocator();
QStringList linksIn(const QStringList& arguments);
std::optional<int> handOverToRunningVelto(accounts::SignInCallbackChannel& channel, const QStringList& links);
// A link a later start could not hand over is said by the running Velto, where the person looks:
// the start tells it the link's length and why ("velto-instance:dropped-link:<characters>:
// too-long|line-break"), never the link itself.
QString droppedLinkMessage(const QString& link);
// The running Velto's notice for such a message; none for any other text.
std::optional<QString> droppedLinkNotice(const QString& message);
bool lockStore(QLockFile& storeLock, const QString& dataFolder);
void showFatalMessage(const QString& message);

}  // namespace velto::app::wiring
