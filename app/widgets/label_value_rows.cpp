/*
 * Builds grids of captions and values, the values later found by caption, and a card heading that
 * turns from a row into a column as the card narrows. addGrid may run several times; its grids all
 * feed the one list that setValue and value search.
 */
#include "widgets/label_value_rows.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "widgets/plain_label.h"

void LabelValueRows::addGrid(QWidget* owner, QBoxLayout* column, const QStringList& labels, int labelWidth) {
    auto* grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    for (const QString& label : labels) {
        // An empty QGridLayout already counts one row, so the first label lands in row 1.
        const int r = grid->rowCount();
        QLabel* l = makePlainLabel(label, owner, {.wrap = false, .bold = true});
        l->setFixedWidth(labelWidth);
        QLabel* v = makePlainLabel(QString(), owner, {.selectable = true});
        v->setAccessibleName(label);
        grid->addWidget(l, r, 0, Qt::AlignTop);
        grid->addWidget(v, r, 1);
        values_.append({label, v});
    }
    column->addLayout(grid);
}

// A caption given twice has both its values set here, while value() reads the first; an unknown
// caption changes nothing.
void LabelValueRows::setValue(const QString& label, const QString& text) {
    for (auto& [l, v] : values_)
        if (l == label) {
            v->setText(text);
            v->setAccessibleDescription(text);  // named by its caption, read with its value
        }
}

QString LabelValueRows::value(const QString& label) const {
    for (const auto& [l, v] : values_)
        if (l == label) return v->text();
    return {};
}

CardHeading::CardHeading(QFrame* card, QPushButton* button, int rowWidth)
    : QObject(card), card_(card), rowWidth_(rowWidth) {
    row_ = new QBoxLayout(QBoxLayout::LeftToRight);
    title_ = new QLabel(card);
    title_->setTextFormat(Qt::PlainText);
    QFont hf = title_->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.5);
    hf.setBold(true);
    title_->setFont(hf);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row_->addWidget(title_);
    row_->addStretch();
    row_->addWidget(button, 0, Qt::AlignLeft);
    // The heading watches the card's resizes from outside; being the card's child, it is deleted
    // with it.
    card->installEventFilter(this);
}

bool CardHeading::inRow() const { return card_->width() >= rowWidth_; }

bool CardHeading::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_ && event->type() == QEvent::Resize) {
        const auto dir = inRow() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Touched only when the direction changes, so an ordinary resize does not set off another
        // layout.
        if (row_->direction() != dir) row_->setDirection(dir);
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_label_value_rows.cpp"
