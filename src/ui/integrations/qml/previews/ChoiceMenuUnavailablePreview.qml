import QtQuick

ChoiceMenuPreviewFrame { setup: "unavailable" }
