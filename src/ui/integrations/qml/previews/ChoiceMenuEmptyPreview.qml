import QtQuick

ChoiceMenuPreviewFrame { setup: "empty" }
