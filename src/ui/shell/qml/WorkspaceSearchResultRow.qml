import QtQuick
import Velto.Kit

// A hit of the service's workspace search: the same card as a local hit; its title keeps to one
// line and the owner of another user's meeting shows under the date (both in its `row`).
SearchResultRow {
    objectName: "workspaceSearchResultRow"
}
