#pragma once
// How the field views read and write a setting's value: the control a field gets, the switch, the
// pop-up's items and tag, ticking checkboxes, the text field, the reload key of a remote picker and
// the read-only summary of remote options. Pure functions over the integrations' value types.
#include "integrations/IntegrationSettings.h"

#include <QString>
#include <map>
#include <vector>

namespace velto::integrations::views {

using velto::integrations::IntegrationSettingValue;
using velto::integrations::IntegrationSettingsDefinition;

enum class FieldControl { switchRow, summary, remotePicker, choice, checkboxes, text, none };

// The control of a field: remote read-only → summary, remote → picker, then by kind; a toggle that
// is not remote is a switch row.
FieldControl controlFor(const IntegrationSettingsDefinition::Field& field);

// Switching always stores a toggle, never none.
IntegrationSettingValue switched(bool on);

struct ChoiceItem {
    QString tag;    // empty for the em dash
    QString label;
};
// The em dash item first unless the field is required, then the options in order.
std::vector<ChoiceItem> choiceItems(const IntegrationSettingsDefinition::Field& field);
// The empty tag stores none; any other stores the tag as text.
IntegrationSettingValue chosen(const QString& tag);

// Ticking appends the option's value, unticking drops every occurrence; always a list.
IntegrationSettingValue ticked(const IntegrationSettingValue& current, const QString& optionValue, bool on);

// The whole new text, untrimmed; an emptied field is the empty text.
IntegrationSettingValue typed(const QString& text);

// The context sorted by key as "key=value" joined by "&"; "%", "&" and "=" inside keys and values
// are percent-encoded so that different contexts never give the same key.
QString reloadKey(const std::map<QString, QString>& context);

// The labels of the value's remote options joined by ", "; empty when there are none.
QString optionsSummary(const IntegrationSettingValue& value);

}  // namespace velto::integrations::views
