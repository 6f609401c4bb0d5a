#pragma once
// The settings of an integration as the service describes them, and the values a connection keeps:
// the form (groups, sections, fields with their rules, option sources and the pointers to the
// message, document and knowledge destinations), one value of a setting, a remote option and a page
// of them, each read from the service's JSON; and the pure rules over a form and its values (which
// fields show, which required ones still lack a value, which fields depend on a changed one, the
// text form of values sent with an options request, the help under the message destination).
//
// Reading is strict: a required member that is missing, null or of the wrong type fails its record
// and the failure travels outwards to the whole definition. Two places never fail: an option's
// "url" that does not read leaves it without one, and a "knowledge_picker" that does not read
// leaves the definition without one. Words of the service (kinds, sources, operators) stay text.
//
// Keys refer to each other by equality only; where several match, the first in array order wins.
// A key missing from a map of values counts as none.
#include "api/Decoding.h"

#include <QSet>
#include <QString>
#include <QUrl>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

namespace velto::integrations {

// A text that reads as a URL (not empty, valid in Qt's strict mode); none otherwise.
std::optional<QUrl> parsedURL(const QString& text);

// One choice fetched from an integration's own service, such as a channel.
struct IntegrationRemoteOption {
    QString id;               // "id", required; the identity
    QString label;            // "label", required
    std::optional<QUrl> url;  // "url"; absent when null, not a text or not a URL

    bool operator==(const IntegrationRemoteOption&) const = default;
    static IntegrationRemoteOption fromJson(const api::wire::json& value);
    // {"id", "label", "url" only when there is one}
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};
// Feeds the id, the label, then 0 without a URL or 1 and the URL.
size_t qHash(const IntegrationRemoteOption& option, size_t seed = 0);

// One page of remote options; its next cursor, when present, asks for the page after it.
struct IntegrationOptionsPage {
    std::vector<IntegrationRemoteOption> options;  // "options", required
    std::optional<QString> nextCursor;             // "next_cursor"
    bool operator==(const IntegrationOptionsPage&) const = default;
    static IntegrationOptionsPage fromJson(const api::wire::json& value);
};

// The value of one setting: one of six kinds with its payload.
class IntegrationSettingValue {
public:
    enum class Kind { text, toggle, list, option, options, none };

    IntegrationSettingValue() = default;  // none
    static IntegrationSettingValue text(QString text) { return IntegrationSettingValue(Payload(std::in_place_index<0>, std::move(text))); }
    static IntegrationSettingValue toggle(bool on) { return IntegrationSettingValue(Payload(std::in_place_index<1>, on)); }
    static IntegrationSettingValue list(std::vector<QString> items) {
        return IntegrationSettingValue(Payload(std::in_place_index<2>, std::move(items)));
    }
    static IntegrationSettingValue option(IntegrationRemoteOption option) {
        return IntegrationSettingValue(Payload(std::in_place_index<3>, std::move(option)));
    }
    static IntegrationSettingValue options(std::vector<IntegrationRemoteOption> options) {
        return IntegrationSettingValue(Payload(std::in_place_index<4>, std::move(options)));
    }
    static IntegrationSettingValue none() { return {}; }

    [[nodiscard]] Kind kind() const { return Kind(payload_.index()); }
    // The text of `text`; empty for every other kind.
    [[nodiscard]] QString textValue() const;
    // A toggle that is on.
    [[nodiscard]] bool isOn() const;
    // The strings of `list`; empty for every other kind (options are not converted).
    [[nodiscard]] std::vector<QString> listValue() const;
    // The one option of `option`, the options of `options`; empty otherwise.
    [[nodiscard]] std::vector<IntegrationRemoteOption> remoteOptions() const;
    // An empty text, list or options, and none; a toggle or an option never is.
    [[nodiscard]] bool isEmpty() const;
    // The text form sent as context: the text, "true"/"false", the strings or option ids joined
    // by "," and the option's id; none for none.
    [[nodiscard]] std::optional<QString> contextValue() const;
    // The text forms of the values, leaving out those that are absent or empty.
    static std::map<QString, QString> contextValues(const std::map<QString, IntegrationSettingValue>& values);

    bool operator==(const IntegrationSettingValue&) const = default;

    // Tries null, Boolean, text, array of texts (the empty array included), option object and a
    // non-empty array of option objects, in that order; anything else fails with the last try's error.
    static IntegrationSettingValue fromJson(const api::wire::json& value);
    // An empty `options` is written as [] (and so reads back as an empty list); none as null.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

private:
    using Payload = std::variant<QString, bool, std::vector<QString>, IntegrationRemoteOption,
                                 std::vector<IntegrationRemoteOption>, std::monostate>;
    explicit IntegrationSettingValue(Payload payload) : payload_(std::move(payload)) {}
    Payload payload_{std::in_place_index<5>};
};

// Values being edited: field key → value.
using IntegrationSettingValues = std::map<QString, IntegrationSettingValue>;
// The value under a key; none when absent.
IntegrationSettingValue valueOf(const IntegrationSettingValues& values, const QString& key);

// The whole settings form of one integration.
struct IntegrationSettingsDefinition {
    struct Group {
        QString key;    // "key", required; the identity
        QString label;  // "label", required
        bool operator==(const Group&) const = default;
        static Group fromJson(const api::wire::json& value);
    };

    struct Field {
        // A fixed choice of a "choice" or "multi_choice" field.
        struct Option {
            QString value;  // "value", required
            QString label;  // "label", required
            bool operator==(const Option&) const = default;
            static Option fromJson(const api::wire::json& value);
        };
        // The rule that decides whether the field shows.
        struct DependsOn {
            QString field;     // "field", required: a key of the same section
            QString operatorName;  // "operator", required: "is_set", "equals", "not_equals", "in"; any other always holds
            IntegrationSettingValue value;  // "value"; none when missing or null
            bool operator==(const DependsOn&) const = default;
            static DependsOn fromJson(const api::wire::json& value);
            // Whether the controlling field's current value meets the rule.
            [[nodiscard]] bool isSatisfied(const IntegrationSettingValue& current) const;
        };

        QString key;                         // "key", required; the identity
        QString label;                       // "label", required
        QString kind;                        // "kind", required; any word is kept
        std::optional<QString> help;         // "help"
        QString source;                      // "source", required; "remote": options from the service
        std::vector<Option> options;         // "options"; empty when missing or null
        IntegrationSettingValue defaultValue;  // "default"; none when missing or null
        bool required = false;               // "required"; false when missing or null
        bool readOnly = false;               // "read_only"; false when missing or null
        std::optional<QString> optionsFrom;  // "options_from": the key of an option source
        std::optional<DependsOn> dependsOn;  // "depends_on"
        bool operator==(const Field&) const = default;
        static Field fromJson(const api::wire::json& value);

        [[nodiscard]] bool isRemote() const { return source == QLatin1String("remote"); }
        [[nodiscard]] bool isMulti() const { return kind == QLatin1String("multi_choice"); }
        [[nodiscard]] bool isInfo() const { return kind == QLatin1String("info"); }
        // One of "text", "toggle", "choice", "multi_choice", "info".
        [[nodiscard]] bool isSupported() const;
        // The field's own rule only (one step, no chain); true without a rule.
        [[nodiscard]] bool isDependencySatisfied(const IntegrationSettingValues& values) const;
    };

    // A unit of the form, saved as a whole.
    struct Section {
        QString key;                        // "key", required; the identity
        QString title;                      // "title", required
        std::optional<QString> description; // "description"
        std::optional<QString> group;       // "group": the key of a group
        std::vector<Field> fields;          // "fields", required, in the form's order
        std::optional<QString> enabledBy;   // "enabled_by": the key of this section's switch
        bool operator==(const Section&) const = default;
        static Section fromJson(const api::wire::json& value);

        // The first field with the key; none when there is none.
        [[nodiscard]] const Field* field(const QString& key) const;
        // Every rule along the chain of controlling fields holds; a cycle hides the field.
        [[nodiscard]] bool isFieldVisible(const Field& field, const IntegrationSettingValues& values) const;
        // Whether the section switch leaves the field on (the switch itself always is).
        [[nodiscard]] bool isSwitchedOn(const Field& field, const IntegrationSettingValues& values) const;
        // The section switch, then visibility.
        [[nodiscard]] bool isFieldActive(const Field& field, const IntegrationSettingValues& values) const;
        // Keys of the required fields that are switched on, visible and empty, each once.
        [[nodiscard]] QSet<QString> missingRequiredKeys(const IntegrationSettingValues& values) const;
    };

    // A named list of remote options whose content depends on other fields.
    struct OptionSource {
        QString key;                      // "key", required
        std::vector<QString> dependsOn;   // "depends_on", required
        bool operator==(const OptionSource&) const = default;
        static OptionSource fromJson(const api::wire::json& value);
    };

    // Where messages are posted, and where a connection keeps its default destination.
    struct MessageTarget {
        QString optionSource;                   // "option_source", required
        std::optional<QString> defaultSection;  // "default_section"
        std::optional<QString> defaultField;    // "default_field"
        bool operator==(const MessageTarget&) const = default;
        static MessageTarget fromJson(const api::wire::json& value);
    };

    struct DocumentTarget {
        QString optionSource;                  // "option_source", required
        std::optional<QString> pickedSection;  // "picked_section"
        std::optional<QString> pickedField;    // "picked_field"
        bool operator==(const DocumentTarget&) const = default;
        static DocumentTarget fromJson(const api::wire::json& value);
    };

    struct KnowledgePicker {
        QString optionSource;                  // "option_source", required
        bool shareMoreByReconnecting = false;  // "share_more_by_reconnecting"; false when missing or null
        bool operator==(const KnowledgePicker&) const = default;
        static KnowledgePicker fromJson(const api::wire::json& value);
    };

    int64_t version = 0;                            // "version", required
    std::vector<Group> groups;                      // "groups", required
    std::vector<Section> sections;                  // "sections", required
    std::vector<OptionSource> optionSources;        // "option_sources"; empty when missing or null
    std::optional<MessageTarget> messageTarget;     // "message_target"
    std::optional<DocumentTarget> documentTarget;   // "document_target"
    std::optional<KnowledgePicker> knowledgePicker; // "knowledge_picker"; none when it does not read
    bool operator==(const IntegrationSettingsDefinition&) const = default;
    static IntegrationSettingsDefinition fromJson(const api::wire::json& value);

    [[nodiscard]] const Section* section(const QString& key) const;
    [[nodiscard]] const OptionSource* optionSource(const QString& key) const;
    // The help of the field holding the default message destination; none when any link is missing.
    [[nodiscard]] std::optional<QString> messageTargetHelp() const;
    // The fields of the section, in its order, whose option source depends on the changed key.
    [[nodiscard]] std::vector<Field> dependentFields(const QString& changedKey, const Section& section) const;
};

}  // namespace velto::integrations
