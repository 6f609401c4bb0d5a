#pragma once
// Which programs hold the microphone, as the detector names them. A program is known by an
// identifier: its Flatpak id (pipewire.access.portal.app_id), its desktop application id
// (application.id) or its executable name (application.process.binary). The first of these that
// a table below knows is taken, else the first the program has; so a sandboxed Zoom is
// "us.zoom.Zoom" and a native one "zoom".

#include "detection/CallServices.h"
#include "platform/audio/SoundServer.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace velto::detection {

struct CallAppPrefix {
    std::string prefix;
    MeetingService service;
};

// Known call applications by identifier prefix, in the order they are tested: the identifiers
// the service's own builds go by on other systems (the Zoom and Flatpak ids meet them), then the
// Linux executables and Flatpak ids.
const std::vector<CallAppPrefix>& callAppPrefixes();

// Identifier prefixes of web browsers: the browser-page reader's executable names, then the
// browsers' Flatpak ids.
const std::vector<std::string>& browserMicrophonePrefixes();

// The identifier of the program behind one record stream; empty when it gives none.
std::string clientIdentifier(const platform::audio::RecordingClient& client);

// Identifiers of the programs whose record streams are running (not corked), leaving out every
// stream of the process `ownPid`. Empty when the server cannot be asked. Never fails.
std::set<std::string> runningAudioInputIdentifiers(platform::audio::SoundServer& server, int64_t ownPid);

}  // namespace velto::detection
