import Velto.Workspace

WorkspaceActionsPreviewFrame { scenario: "menus"; opens: "more" }
