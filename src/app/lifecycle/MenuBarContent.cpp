#include "app/lifecycle/MenuBarContent.h"

namespace velto::app::lifecycle {

using K = recorder::RecorderState::Kind;

bool MenuInputs::busy() const { return state == K::preparing || state == K::recording || state == K::finishing; }
bool MenuInputs::canEnd() const { return state == K::recording || (state == K::preparing && !endAsked); }

QString versionLine(const MenuInputs& inputs) {
    return QStringLiteral("Velto ") + inputs.version + QStringLiteral(" · ") +
           (inputs.environment.isEmpty() ? QStringLiteral("unknown") : inputs.environment);
}

namespace {
MenuItem button(const char* id, const char* key, const char* shortcut = "", bool enabled = true) {
    return {MenuItem::Type::button, QString::fromLatin1(id), QString::fromLatin1(key), QString::fromLatin1(shortcut), enabled};
}
MenuItem text(const char* id, QString value) { return {MenuItem::Type::text, QString::fromLatin1(id), std::move(value), {}, false}; }
MenuItem divider() { return {MenuItem::Type::divider, {}, {}, {}, false}; }
}  // namespace

std::vector<MenuItem> trayMenuItems(const MenuInputs& in) {
    std::vector<MenuItem> items;
    items.push_back(button("open", "mac.menu.bar.open_velto", "Ctrl+O"));
    if (in.signedIn) {
        if (!in.busy()) {
            items.push_back(button("start", "mac.menu.bar.start_meeting", "Ctrl+Shift+R"));
        } else {
            items.push_back(button("workspace", in.voiceNote() ? "mac.menu.bar.open_voice_note" : "mac.menu.bar.open_meeting_workspace"));
            if (!in.voiceNote()) items.push_back(button("livePanel", "mac.menu.bar.show_live_panel"));
            items.push_back(button("mute", in.muted ? "mac.menu.bar.unmute_microphone" : "mac.menu.bar.mute_microphone", "Ctrl+Shift+U"));
            items.push_back(button("listen", in.paused ? "mac.menu.bar.start_listening" : "mac.menu.bar.stop_listening", "Ctrl+Shift+P"));
            items.push_back(button("end", in.voiceNote() ? "mac.menu.bar.end_voice_note" : "mac.menu.bar.end_meeting", "", in.canEnd()));
        }
        items.push_back(button("settings", "mac.menu.commands.settings"));
        items.push_back(text("email", in.email));
    }
    items.push_back(divider());
    items.push_back(text("version", versionLine(in)));
    if (in.hasUpdater) items.push_back(button("updates", "mac.menu.commands.check_for_updates", "", in.canCheckForUpdates));
    items.push_back(divider());
    items.push_back(button("quit", "mac.menu.bar.quit"));
    return items;
}

std::vector<MenuItem> recordingCommands(const MenuInputs& in) {
    if (!in.busy()) return {button("start", "mac.menu.commands.start_meeting", "Ctrl+Shift+R")};
    std::vector<MenuItem> items;
    items.push_back(button("end", in.voiceNote() ? "mac.menu.commands.end_voice_note" : "mac.menu.commands.end_meeting",
                           "Ctrl+Shift+R", in.canEnd()));
    items.push_back(button("mute", in.muted ? "mac.menu.commands.unmute_microphone" : "mac.menu.commands.mute_microphone"));
    items.push_back(button("listen", in.paused ? "mac.menu.commands.start_listening" : "mac.menu.commands.stop_listening"));
    if (!in.voiceNote()) items.push_back(button("screenshot", "mac.menu.commands.take_screenshot"));
    return items;
}

MenuBarContent::MenuBarContent(Source source, QObject* parent) : QObject(parent), source_(std::move(source)) {
    if (source_) inputs_ = source_();
}

void MenuBarContent::refresh() {
    if (!source_) return;
    MenuInputs now = source_();
    if (now == inputs_) return;
    inputs_ = std::move(now);
    emit changed();
}

void MenuBarContent::trigger(const QString& id) const {
    if (onTrigger) onTrigger(id);
}

}  // namespace velto::app::lifecycle
