#include "widgets/ending_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

EndingDialog::EndingDialog(QWidget* parent) : QDialog(parent) {
    connect(this, &QDialog::finished, this, &EndingDialog::end);
}

EndingDialog::~EndingDialog() { end(); }

void EndingDialog::end() {
    if (ended_) return;
    ended_ = true;
    emit ended();
}

QPushButton* EndingDialog::addCloseRow(QVBoxLayout* column) {
    auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setAccessibleName(QStringLiteral("Cerrar"));
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(close);
    column->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    return close;
}

#include "moc_ending_dialog.cpp"
