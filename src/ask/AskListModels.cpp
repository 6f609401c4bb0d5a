#include "ask/AskListModels.h"

#include "ask/AskCoverageLine.h"

namespace velto::ask {

QVariant AskTurnListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const api::AskTurn& turn = items()[size_t(index.row())];
    switch (role) {
    case IdRole: return turn.id;
    case QuestionRole: return turn.question;
    case AnswerRole: return turn.answer.value_or(QString());
    case StatusRole: return api::rawValue(turn.status);
    case ErrorRole: return turn.error.value_or(QString());
    case CoverageRole: return summary(turn.coverage);
    case ModelLabelRole: return turn.model.modelLabel.value_or(turn.model.modelUsed.value_or(QString()));
    case AttachmentCountRole: return int(turn.attachments.size());
    case ActionCountRole: return int(turn.actions.size());
    case CitationCountRole: return int(turn.citations.size());
    default: return {};
    }
}

QHash<int, QByteArray> AskTurnListModel::roleNames() const {
    return {{IdRole, "turnId"},         {QuestionRole, "question"},         {AnswerRole, "answer"},
            {StatusRole, "status"},     {ErrorRole, "error"},               {CoverageRole, "coverage"},
            {ModelLabelRole, "modelLabel"}, {AttachmentCountRole, "attachmentCount"},
            {ActionCountRole, "actionCount"}, {CitationCountRole, "citationCount"}};
}

QVariant AskComposerFileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const AskComposerFile& file = items()[size_t(index.row())];
    switch (role) {
    case IdRole: return file.id.toString(QUuid::WithoutBraces);
    case NameRole: return file.name;
    case UploadingRole: return file.isUploading();
    case ReadyRole: return file.isReady();
    case FailedRole: return file.isFailed();
    case ErrorRole: return file.error.value_or(QString());
    case UsedAgainRole: return file.usedAgain;
    case KindRole: return file.attachment ? api::rawValue(file.attachment->kind) : QString();
    case AttachmentIdRole: return file.attachment ? file.attachment->id : QString();
    default: return {};
    }
}

QHash<int, QByteArray> AskComposerFileListModel::roleNames() const {
    return {{IdRole, "fileId"},       {NameRole, "name"},   {UploadingRole, "uploading"},
            {ReadyRole, "ready"},     {FailedRole, "failed"}, {ErrorRole, "error"},
            {UsedAgainRole, "usedAgain"}, {KindRole, "kind"}, {AttachmentIdRole, "attachmentId"}};
}

}  // namespace velto::ask
