#pragma once
// The dropdown panel's machinery: the process-wide Escape registry.
//
// The registry keeps (id, dismiss) pairs in registration order. While it holds any, an application
// event filter takes Escape pressed without Shift, Control, Alt or Meta and calls the last entry's
// dismiss: one press closes the panel that opened last. With no entry the filter is removed and
// Escape goes on as usual. Main thread only.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <functional>
#include <vector>

namespace velto::ui::kit {

class DropdownEscapeRegistry : public QObject {
    Q_OBJECT

public:
    static DropdownEscapeRegistry& shared();

    // Replaces the dismiss of an id already registered in place; appends otherwise.
    void add(const QString& id, std::function<void()> dismiss);
    // Removes every entry of the id.
    void remove(const QString& id);
    [[nodiscard]] int count() const { return int(entries_.size()); }
    [[nodiscard]] bool filterInstalled() const { return installed_; }
    [[nodiscard]] QStringList ids() const;

    // True when the event is an Escape press the registry takes.
    static bool isPlainEscape(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DropdownEscapeRegistry() = default;
    struct Entry {
        QString id;
        std::function<void()> dismiss;
    };
    std::vector<Entry> entries_;
    bool installed_ = false;
};

// QML's access: VeltoEscape.add(id, panel) calls panel.dismiss() on Escape; VeltoEscape.remove(id).
class VeltoEscape : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit VeltoEscape(QObject* parent = nullptr);
    Q_INVOKABLE void add(const QString& id, QObject* panel);
    Q_INVOKABLE void remove(const QString& id);
    Q_INVOKABLE QString newId() const;
    // A stacking order above every panel raised before: the panel opened last lies on top.
    Q_INVOKABLE int raise() { return ++raised_; }
    Q_INVOKABLE bool filterInstalled() const { return DropdownEscapeRegistry::shared().filterInstalled(); }
    int count() const { return DropdownEscapeRegistry::shared().count(); }

signals:
    void countChanged();

private:
    int raised_ = 0;
};

}  // namespace velto::ui::kit
