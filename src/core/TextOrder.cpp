#include "core/TextOrder.h"

#include <QStringView>

namespace velto::core::text {

namespace {

// The end of the run that starts at `from`: digits, or everything up to the next digit.
qsizetype runEnd(QStringView text, qsizetype from) {
    const bool digits = text[from].isDigit();
    qsizetype end = from;
    while (end < text.size() && text[end].isDigit() == digits) ++end;
    return end;
}

// Two runs of decimal digits (of any script) by their value, however long.
int compareNumbers(QStringView a, QStringView b) {
    const auto significant = [](QStringView digits) {
        qsizetype first = 0;
        while (first < digits.size() && digits[first].digitValue() == 0) ++first;
        return digits.mid(first);
    };
    const QStringView x = significant(a), y = significant(b);
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    for (qsizetype i = 0; i < x.size(); ++i) {
        const int dx = x[i].digitValue(), dy = y[i].digitValue();
        if (dx != dy) return dx < dy ? -1 : 1;
    }
    return 0;
}

}  // namespace

StandardOrder::StandardOrder(const QLocale& locale) : collator_(locale) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    collator_.setNumericMode(false);
}

int StandardOrder::compare(const QString& a, const QString& b) const {
    const QStringView x(a), y(b);
    qsizetype i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        const qsizetype endX = runEnd(x, i), endY = runEnd(y, j);
        const QStringView runX = x.mid(i, endX - i), runY = y.mid(j, endY - j);
        const int order = runX[0].isDigit() && runY[0].isDigit() ? compareNumbers(runX, runY)
                                                                  : collator_.compare(runX, runY);
        if (order != 0) return order < 0 ? -1 : 1;
        i = endX;
        j = endY;
    }
    if (i < x.size()) return 1;
    if (j < y.size()) return -1;
    return 0;
}

}  // namespace velto::core::text
