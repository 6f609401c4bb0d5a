import QtQuick
import Velto.Kit
import Velto.Notes

// The template chip in every colour, a colour name outside the palette (drawn gray), a deleted
// template; and template icons at the sizes of a row and of the preview sheet.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 560
    height: 360
    readonly property var samples: [
        { name: "General", icon: "📝", color: "gray" }, { name: "Standup", icon: "🗓", color: "blue" },
        { name: "Customer call", icon: "💼", color: "teal" }, { name: "Retro", icon: "🔁", color: "green" },
        { name: "Planning", icon: "🧭", color: "amber" }, { name: "Incident review", icon: "🚨", color: "red" },
        { name: "One on one", icon: "☕", color: "pink" }, { name: "Interview", icon: "🧑", color: "violet" },
        { name: "Unknown colour", icon: "❓", color: "Blue" }
    ]
    Column {
        x: 24
        y: 24
        spacing: 16
        Flow {
            width: root.width - 48
            spacing: 10
            Repeater {
                model: root.samples
                delegate: TemplateChip {
                    required property var modelData
                    noteTemplate: ({ id: modelData.name, name: modelData.name, icon: modelData.icon, color: modelData.color, deleted: false })
                }
            }
            TemplateChip { noteTemplate: ({ id: "gone", name: "Weekly sync", icon: "🔄", color: "violet", deleted: true }) }
        }
        Row {
            spacing: 12
            Repeater {
                model: root.samples.slice(0, 8)
                delegate: TemplateIcon {
                    required property var modelData
                    icon: modelData.icon
                    color: modelData.color
                    size: 36
                }
            }
        }
        Row {
            spacing: 12
            TemplateIcon { icon: "📝"; color: "gray"; size: 44 }
            TemplateIcon { icon: "🗓"; color: "blue"; size: 44 }
            TemplateIcon { icon: "🧑"; color: "violet"; size: 20 }
        }
    }
}
