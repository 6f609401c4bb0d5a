#pragma once
// The offline form of a map of allowed actions: every action but "ask" becomes unavailable with
// reason "offline" and the given message, and no action; the "ask" entry is kept exactly as it is
// (key compared exactly, case-sensitive).
//
// Written over any feature type with the members available, reason, message and action (the
// organisation policy's feature), so this layer does not depend on the policy's own library.
#include <QString>
#include <map>
#include <utility>

namespace velto::platform::network {

template <class Map>
Map restrictedWhileOffline(const QString& message, const Map& features) {
    Map out;
    for (const auto& [name, feature] : features) {
        if (name == QStringLiteral("ask")) {
            out.emplace(name, feature);
            continue;
        }
        auto restricted = feature;
        restricted.available = false;
        restricted.reason = QStringLiteral("offline");
        restricted.message = message;
        restricted.action.reset();
        out.emplace(name, std::move(restricted));
    }
    return out;
}

}  // namespace velto::platform::network
