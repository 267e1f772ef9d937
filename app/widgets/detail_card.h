#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QStringList>

#include "core/qt_fwd.h"

// A record's read-only card: the name in large bold type, then one line per field, the
// label in bold followed by ": " and the value, which wraps when long. Values are shown
// as plain text, as given.
class DetailCard : public QFrame {
    Q_OBJECT
public:
    DetailCard(const QStringList& labels, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // One value per label, in the labels' order.
    void setValues(const QStringList& values);

    // A page with this card at its top and the rest left empty; the card moves onto it.
    QWidget* placeOnPage(QWidget* parent);

    QLabel* titleLabel() const { return title_; }
    QStringList lines() const;  // "Capacidad: 4", …

private:
    QLabel* title_;
    QList<QPair<QLabel*, QLabel*>> rows_;
};
