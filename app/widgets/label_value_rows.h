#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include "core/qt_fwd.h"

// Rows of a bold label and its value inside a record's card: the labels share one width so
// that the values line up; a value wraps, can be selected and is named by its label for
// screen readers. Values are set and read back by their label.
class LabelValueRows {
public:
    // A grid of `labels` added to `column`, its widgets children of `owner`; the labels'
    // column is `labelWidth` pixels wide.
    void addGrid(QWidget* owner, QBoxLayout* column, const QStringList& labels, int labelWidth = 160);
    void setValue(const QString& label, const QString& text);
    QString value(const QString& label) const;  // empty for a label it does not have

private:
    QList<QPair<QString, QLabel*>> values_;
};

// A record card's heading: its title in large bold type, then one button; the two share a
// line while the card is at least `rowWidth` pixels wide and stack below that.
class CardHeading : public QObject {
    Q_OBJECT
public:
    CardHeading(QFrame* card, QPushButton* button, int rowWidth);

    QBoxLayout* layout() const { return row_; }  // for the card's column
    QLabel* title() const { return title_; }
    bool inRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* card_;
    int rowWidth_;
    QBoxLayout* row_;
    QLabel* title_;
};
