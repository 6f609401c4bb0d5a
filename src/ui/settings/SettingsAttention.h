#pragma once
// What needs the user's attention on the settings pages, each item with one action that puts it
// right, in a fixed order: "permissions" (the essentials are not all granted), "model" (the
// selected speech model failed, or the enhanced one is not downloaded while it would be used),
// "policy" (the organisation policy could not be checked). The strip under the meetings page's
// title shows every item but the policy notice; the strip after the meetings, notes and privacy
// pages shows the policy notice alone. Items are recomputed whenever the facts change. Main thread.
#include "ui/settings/SettingsPorts.h"

#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>
#include <algorithm>
#include <vector>

namespace velto::detection::prompts {
class CaptureCoordinator;
}

namespace velto::ui::settings {

struct AttentionItem {
    QString id;       // "permissions", "model" or "policy"
    QString message;  // localized
    QString action;   // the button's localized title
    bool operator==(const AttentionItem&) const = default;
};

// The items the facts call for, in their fixed order.
std::vector<AttentionItem> attentionItems(const SettingsFacts& facts);
// A strip's selection: the policy notice alone, or every item but it.
std::vector<AttentionItem> stripItems(const std::vector<AttentionItem>& items, bool workspaceNoticeOnly);

class SettingsAttentionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application with its models")
    // Each {id, message, action}: the strip under the meetings page's title.
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    // The policy notice strip after the meetings, notes and privacy pages.
    Q_PROPERTY(QVariantList noticeItems READ noticeItems NOTIFY itemsChanged)

public:
    // The coordinator opens the transcription settings; optional.
    SettingsAttentionModel(SettingsStatus& status, detection::prompts::CaptureCoordinator* capture, QObject* parent = nullptr);

    [[nodiscard]] std::vector<AttentionItem> current() const { return attentionItems(status_.facts()); }
    // What the items are read from, which the other rows of the pages read too.
    [[nodiscard]] SettingsStatus& status() const { return status_; }
    [[nodiscard]] QVariantList items() const;
    [[nodiscard]] QVariantList noticeItems() const;
    // The item's action; an id that is not shown does nothing.
    Q_INVOKABLE void perform(const QString& id);

signals:
    void itemsChanged();

private:
    SettingsStatus& status_;
    QPointer<detection::prompts::CaptureCoordinator> capture_;
    std::vector<AttentionItem> shown_;
};

}  // namespace velto::ui::settings
