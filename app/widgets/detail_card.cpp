/*
 * Shows a record as a title and a column of label and value pairs. The constructor fixes the rows
 * from the labels, and later calls only replace texts, so one card can be refilled for each load.
 */
#include "widgets/detail_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/plain_label.h"

DetailCard::DetailCard(const QStringList& labels, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    title_ = makePlainLabel(QString(), this, {.selectable = true, .bold = true, .scale = 1.4});
    col->addWidget(title_);
    for (const QString& label : labels) {
        auto* row = new QHBoxLayout();
        QLabel* l = makePlainLabel(label + QStringLiteral(": "), this, {.wrap = false, .bold = true});
        QLabel* v = makePlainLabel(QString(), this, {.selectable = true});
        row->addWidget(l, 0, Qt::AlignTop);
        row->addWidget(v, 1);
        col->addLayout(row);
        rows_.append(qMakePair(l, v));
    }
}

void DetailCard::setTitle(const QString& title) { title_->setText(title); }

void DetailCard::setValues(const QStringList& values) {
    // Fills by position: value(i) gives an empty string past the end of the list, so a short list
    // clears the remaining rows and surplus values are ignored.
    for (int i = 0; i < rows_.size(); ++i) rows_[i].second->setText(values.value(i));
}

QStringList DetailCard::lines() const {
    QStringList out;
    for (const auto& [l, v] : rows_) out << l->text() + v->text();
    return out;
}

QWidget* DetailCard::placeOnPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 8, 0, 0);
    // Adding the card to the layout makes the page its parent, and so its owner.
    col->addWidget(this);
    col->addStretch(1);
    return page;
}

#include "moc_detail_card.cpp"
