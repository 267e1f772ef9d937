#include "widgets/detail_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* detailCardText(QWidget* parent, bool bold, double scale = 1.0) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(bold);
    if (scale != 1.0) f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    return l;
}

}  // namespace

DetailCard::DetailCard(const QStringList& labels, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    title_ = detailCardText(this, true, 1.4);
    title_->setWordWrap(true);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(title_);
    for (const QString& label : labels) {
        auto* row = new QHBoxLayout();
        QLabel* l = detailCardText(this, true);
        l->setText(label + QStringLiteral(": "));
        QLabel* v = detailCardText(this, false);
        v->setWordWrap(true);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(l, 0, Qt::AlignTop);
        row->addWidget(v, 1);
        col->addLayout(row);
        rows_.append(qMakePair(l, v));
    }
}

void DetailCard::setTitle(const QString& title) { title_->setText(title); }

void DetailCard::setValues(const QStringList& values) {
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
    col->addWidget(this);
    col->addStretch(1);
    return page;
}

#include "moc_detail_card.cpp"
