import Velto.Workspace

WorkspaceActionsPreviewFrame { scenario: "copied" }
