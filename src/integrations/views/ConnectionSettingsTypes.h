#pragma once
// The connection settings form's models as the views see them: made in C++ by their hosts, read
// and driven from QML.
#include "integrations/views/ConnectionSettingsModel.h"
#include "integrations/views/RemotePickerModel.h"
#include "integrations/views/SectionSettingsModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto::integrations::views {

struct RemotePickerModelForeign {
    Q_GADGET
    QML_FOREIGN(velto::integrations::views::RemotePickerModel)
    QML_NAMED_ELEMENT(RemotePickerModel)
    QML_UNCREATABLE("A remote picker is made by its host.")
};

struct SectionSettingsModelForeign {
    Q_GADGET
    QML_FOREIGN(velto::integrations::views::SectionSettingsModel)
    QML_NAMED_ELEMENT(SectionSettingsModel)
    QML_UNCREATABLE("A section card is made by its form.")
};

struct ConnectionSettingsModelForeign {
    Q_GADGET
    QML_FOREIGN(velto::integrations::views::ConnectionSettingsModel)
    QML_NAMED_ELEMENT(ConnectionSettingsModel)
    QML_UNCREATABLE("A settings form is made by its page.")
};

}  // namespace velto::integrations::views
