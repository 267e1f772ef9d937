/*
 * Turns each version text into a list of numbers and compares the lists from the left; the first
 * difference decides.
 */
#include "core/version_text.h"

#include <algorithm>

#include <QList>
#include <QStringList>

namespace {

QList<qint64> updateVersionParts(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char('+'), QLatin1Char('.'));
    QList<qint64> out;
    for (const QString& part : t.split(QLatin1Char('.'))) {
        bool ok = false;
        // A number too large for 64 bits clears ok, so that part counts as 0.
        const qint64 n = part.toLongLong(&ok);
        // Only plain decimal digits count ("+5" or " 5" do not).
        bool digits = !part.isEmpty();
        for (const QChar c : part) digits = digits && c.isDigit() && c.unicode() < 128;
        out << (ok && digits ? n : 0);
    }
    return out;
}

}  // namespace

int compareVersionTexts(const QString& a, const QString& b) {
    const QList<qint64> x = updateVersionParts(a);
    const QList<qint64> y = updateVersionParts(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qint64 p = i < x.size() ? x[i] : 0;
        const qint64 q = i < y.size() ? y[i] : 0;
        if (p != q) return p > q ? 1 : -1;
    }
    return 0;
}

