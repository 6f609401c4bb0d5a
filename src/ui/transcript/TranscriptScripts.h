#pragma once
// TranscriptScripts: the writing system of a transcript text for its views, which set a text
// that is mostly Arabic or Hebrew right to left at the trailing edge.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::transcript {

class TranscriptScripts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TranscriptScripts(QObject* parent = nullptr) : QObject(parent) {}
    // Whether the text's script (the one with the most letters) is Arabic or Hebrew.
    Q_INVOKABLE static bool isRightToLeft(const QString& text);
};

}  // namespace velto::ui::transcript
