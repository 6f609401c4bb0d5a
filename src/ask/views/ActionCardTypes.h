#pragma once
// The action cards' models as the views see them: made in C++ by the card's host, read and
// driven from QML.
#include "ask/cards/ActionCardPorts.h"
#include "ask/cards/DocumentCardModel.h"
#include "ask/cards/DocumentSave.h"
#include "ask/cards/DraftCardModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto::ask::views {

struct ActionCardPortsForeign {
    Q_GADGET
    QML_FOREIGN(velto::ask::cards::ActionCardPorts)
    QML_NAMED_ELEMENT(ActionCardPorts)
    QML_UNCREATABLE("The integrations ports are made in C++.")
};

struct DocumentSaveForeign {
    Q_GADGET
    QML_FOREIGN(velto::ask::cards::DocumentSave)
    QML_NAMED_ELEMENT(DocumentSave)
    QML_UNCREATABLE("A document save belongs to its card.")
};

struct DocumentCardModelForeign {
    Q_GADGET
    QML_FOREIGN(velto::ask::cards::DocumentCardModel)
    QML_NAMED_ELEMENT(DocumentCardModel)
    QML_UNCREATABLE("A document card's model is made by its host.")
};

struct MeetingNotesCardModelForeign {
    Q_GADGET
    QML_FOREIGN(velto::ask::cards::MeetingNotesCardModel)
    QML_NAMED_ELEMENT(MeetingNotesCardModel)
    QML_UNCREATABLE("A meeting-notes card's model is made by its host.")
};

struct DraftCardModelForeign {
    Q_GADGET
    QML_FOREIGN(velto::ask::cards::DraftCardModel)
    QML_NAMED_ELEMENT(DraftCardModel)
    QML_UNCREATABLE("A draft card's model is made by its host.")
};

}  // namespace velto::ask::views
