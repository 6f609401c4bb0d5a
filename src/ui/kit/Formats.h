#pragma once
// Texts for views: VeltoStrings.text("mac.…") looks a key up as it stands (a missing key gives
// the key), VeltoStrings.integer(n) writes a whole number in the current locale,
// VeltoStrings.fileSize(n) a byte count in the file-size style (fileSizeText). The format
// helpers themselves are the singleton AppStrings (generated from the manifest).

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace velto::ui::kit {

// A byte count as file sizes are written: decimal units (1 KB is 1,000 bytes), the unit chosen by
// the size, bytes and kilobytes whole, megabytes with one decimal, larger units with two (trailing
// zeros dropped), in the current locale; zero is the word "Zero KB"; never the exact byte count.
// A negative count is written as its magnitude with a minus sign.
QString fileSizeText(qint64 bytes);

class VeltoStrings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit VeltoStrings(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE QString integer(qint64 number) const;
    Q_INVOKABLE QString fileSize(qint64 bytes) const { return fileSizeText(bytes); }
};

}  // namespace velto::ui::kit
