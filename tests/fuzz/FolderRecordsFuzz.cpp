// The service's folder records and meeting search hits decoded straight from JSON, bare and in
// lists, and what the folder views make of them: names shown, the groups that may still be added
// (a subset of the workspace's groups, none the folder has already) and the group controls. A
// record either decodes or throws its decoding error.
#include "FuzzSupport.h"
#include "api/Decoding.h"
#include "api/FolderRecords.h"
#include "api/MeetingSearch.h"

#include <QSet>

using namespace velto;
using namespace velto::api;

namespace {

template <class T>
std::optional<T> decoded(const wire::json& value) {
    try {
        return wire::decode<T>(value);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

template <class T>
void decodeAll(const wire::json& value) {
    (void)decoded<T>(value);
    (void)decoded<std::vector<T>>(value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wire::json value;
    try {
        value = wire::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const DecodingError&) {
        return 0;
    }
    decodeAll<FolderLink>(value);
    decodeAll<FolderRecapDestination>(value);
    decodeAll<FolderMember>(value);
    decodeAll<FolderMembershipChange>(value);
    decodeAll<FolderLinkPreview>(value);
    decodeAll<FolderLinkJoin>(value);
    decodeAll<MeetingSearchResult>(value);
    if (const auto folder = decoded<Folder>(value)) (void)folder->qualifiedName();
    if (const auto filings = decoded<std::vector<FolderFiling>>(value))
        for (const auto& filing : *filings) (void)filing.displayName();
    if (const auto members = decoded<std::vector<OrganizationMember>>(value))
        for (const auto& member : *members) (void)member.displayName();

    const auto detail = decoded<FolderDetail>(value);
    const auto groups = decoded<std::vector<OrganizationGroup>>(value).value_or(std::vector<OrganizationGroup>{});
    const auto folderGroups =
        detail ? detail->groups : decoded<std::vector<FolderGroup>>(value).value_or(std::vector<FolderGroup>{});
    QSet<QString> had;
    for (const auto& group : folderGroups) had.insert(group.groupId);
    for (const QString& query : {QString(), QStringLiteral(" a "), QStringLiteral("Design 2")}) {
        const auto addable = addableGroups(groups, folderGroups, query);
        VELTO_FUZZ_CHECK(addable.size() <= groups.size());
        for (const auto& group : addable) {
            VELTO_FUZZ_CHECK(!had.contains(group.id));
            VELTO_FUZZ_CHECK(std::find(groups.begin(), groups.end(), group) != groups.end());
        }
    }
    for (const bool manages : {false, true}) (void)FolderGroupControls(manages, detail ? detail->groupSharing : std::nullopt, folderGroups);
    return 0;
}
