#include "ask/AskComposerFile.h"

#include "api/CoreStrings.h"

namespace velto::ask {

AskComposerFile::TooLarge::TooLarge() : std::runtime_error(localizedDescription().toStdString()) {}

QString AskComposerFile::TooLarge::localizedDescription() {
    return api::CoreStrings::askAttachmentsTooLarge(maxMebibytes);
}

}  // namespace velto::ask
