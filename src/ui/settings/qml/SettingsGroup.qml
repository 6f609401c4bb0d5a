import QtQuick
import Velto.Kit
import Velto.Settings

// The titled card of one anchor on a settings page (the kit's card): lit while the page highlights
// its anchor or a related one; titled by the anchor's title unless the page gives another.
SettingsGroupCard {
    id: root
    highlighted: SettingsEnvironment.highlighted
    title: SettingsEnvironment.anchorTitle(root.anchor)
}
