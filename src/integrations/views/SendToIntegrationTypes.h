#pragma once
// The send-to sheet's and the choice menu's models as the views see them: made in C++ by their
// hosts (or the environment), read and driven from QML.
#include "integrations/views/ChoiceMenuModel.h"
#include "integrations/views/SendToIntegrationModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto::integrations::views {

struct SendToIntegrationModelForeign {
    Q_GADGET
    QML_FOREIGN(velto::integrations::views::SendToIntegrationModel)
    QML_NAMED_ELEMENT(SendToIntegrationModel)
    QML_UNCREATABLE("A send-to sheet is made by its host.")
};

struct ChoiceMenuModelForeign {
    Q_GADGET
    QML_FOREIGN(velto::integrations::views::ChoiceMenuModel)
    QML_NAMED_ELEMENT(ChoiceMenuModel)
    QML_UNCREATABLE("A choice menu is made by its host.")
};

}  // namespace velto::integrations::views
