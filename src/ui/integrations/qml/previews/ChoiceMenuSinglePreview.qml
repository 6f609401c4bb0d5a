import QtQuick

ChoiceMenuPreviewFrame { setup: "single" }
