#pragma once
// The figures of the download progress block, from its two inputs: the fraction (bytes over the
// greater of the total and 1, clamped), the amounts as file sizes (both as reported, zero as a
// word), the visible percentage (rounded) and the spoken one (truncated). The view creates one
// and binds bytes and total.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::speechmodels {

class DownloadProgress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 bytes READ bytes WRITE setBytes NOTIFY changed)
    Q_PROPERTY(qint64 total READ total WRITE setTotal NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString amounts READ amounts NOTIFY changed)
    Q_PROPERTY(QString percent READ percent NOTIFY changed)
    Q_PROPERTY(int spokenPercent READ spokenPercent NOTIFY changed)
    Q_PROPERTY(QString spokenValue READ spokenValue NOTIFY changed)
    // The readiness screen's label: the two amounts, as reported.
    Q_PROPERTY(QString readinessAmounts READ readinessAmounts NOTIFY changed)

public:
    using QObject::QObject;
    [[nodiscard]] qint64 bytes() const { return bytes_; }
    [[nodiscard]] qint64 total() const { return total_; }
    void setBytes(qint64 bytes);
    void setTotal(qint64 total);
    [[nodiscard]] double fraction() const;
    [[nodiscard]] QString amounts() const;
    [[nodiscard]] QString percent() const;
    [[nodiscard]] int spokenPercent() const;
    [[nodiscard]] QString spokenValue() const;
    [[nodiscard]] QString readinessAmounts() const;
    // The fill's width in a bar of this width.
    Q_INVOKABLE double fillWidth(double barWidth) const;

signals:
    void changed();

private:
    qint64 bytes_ = 0;
    qint64 total_ = 0;
};

}  // namespace velto::ui::speechmodels
