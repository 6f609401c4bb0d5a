#pragma once
// The order of names as a person reads a list: locale-aware and case-insensitive, with every run
// of digits compared by its value ("Team 2" before "Team 10"). Qt's collator orders numbers by
// value for most locales but not for the C locale, the default of many machines; this order
// compares the digit runs itself, so it holds under every locale.
#include <QCollator>
#include <QLocale>
#include <QString>

namespace velto::core::text {

class StandardOrder {
public:
    explicit StandardOrder(const QLocale& locale = QLocale());
    // Negative, zero or positive as `a` sorts before, with or after `b`. Names that differ only in
    // the zeros that lead a number ("Team 02", "Team 2") or in letter case compare equal.
    [[nodiscard]] int compare(const QString& a, const QString& b) const;
    bool operator()(const QString& a, const QString& b) const { return compare(a, b) < 0; }

private:
    QCollator collator_;
};

}  // namespace velto::core::text
