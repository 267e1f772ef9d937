#include "widgets/retry_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

RetryBar::RetryBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    label_->setProperty("variant", QStringLiteral("error"));
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label_, 1);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), this);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    retry_->setAutoDefault(false);
    row->addWidget(retry_, 0, Qt::AlignVCenter);
    connect(retry_, &QPushButton::clicked, this, &RetryBar::retryRequested);
    hide();
}

void RetryBar::setError(const QString& text) {
    label_->setText(text);
    label_->setAccessibleName(text);
    setVisible(!text.isEmpty());
    if (text.isEmpty()) retry_->setEnabled(true);
}

QString RetryBar::error() const { return label_->text(); }

void RetryBar::setRetrying(bool retrying) { retry_->setEnabled(!retrying); }

#include "moc_retry_bar.cpp"
