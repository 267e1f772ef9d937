#include "widgets/record_pages.h"

#include <QLabel>
#include <QPushButton>

#include "core/http_client.h"
#include "widgets/busy_indicator.h"

RecordPages::RecordPages(const QString& notFoundText, QWidget* parent) : QStackedWidget(parent) {
    loading_ = busy_indicator::makePage(this);
    addWidget(loading_);
    notFound_ = new QLabel(notFoundText, this);
    notFound_->setAlignment(Qt::AlignCenter);
    addWidget(notFound_);
    const busy_indicator::RetryPage failed = busy_indicator::makeRetryPage(this, QString(), QString());
    failed_ = failed.page;
    failedText_ = failed.text;
    failedText_->setTextFormat(Qt::PlainText);
    retry_ = failed.retry;
    addWidget(failed_);
    connect(retry_, &QPushButton::clicked, this, &RecordPages::retryRequested);
}

void RecordPages::setRecordPage(QWidget* page) {
    if (record_) removeWidget(record_);
    record_ = page;
    addWidget(page);
}

void RecordPages::showLoading() { setCurrentWidget(loading_); }

void RecordPages::showNotFound() { setCurrentWidget(notFound_); }

void RecordPages::showFailed(const QString& error) {
    failedText_->setText(error);
    failedText_->setAccessibleName(error);
    setCurrentWidget(failed_);
}

void RecordPages::showRecord() {
    if (record_) setCurrentWidget(record_);
}

#include "moc_record_pages.cpp"

bool recordNotFound(const std::exception& error) {
    const auto* http = dynamic_cast<const HttpError*>(&error);
    return http && http->status == 404;
}
