import QtQuick

ChoiceMenuPreviewFrame { setup: "menu" }
