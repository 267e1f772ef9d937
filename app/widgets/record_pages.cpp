#include "widgets/record_pages.h"

#include <QLabel>
#include <QPushButton>

#include "widgets/busy_indicator.h"
#include "widgets/failed_page.h"

RecordPages::RecordPages(const QString& notFoundText, QWidget* parent) : QStackedWidget(parent) {
    loading_ = busy_indicator::makePage(this);
    addWidget(loading_);
    notFound_ = new QLabel(notFoundText, this);
    notFound_->setAlignment(Qt::AlignCenter);
    addWidget(notFound_);
    const FailedPage failed = addFailedPage(this, this, [this] { emit retryRequested(); });
    failed_ = failed.page;
    failedText_ = failed.text;
    retry_ = failed.retry;
}

void RecordPages::setRecordPage(QWidget* page) {
    if (record_) removeWidget(record_);
    record_ = page;
    addWidget(page);
}

void RecordPages::showLoading() { setCurrentWidget(loading_); }

void RecordPages::showNotFound() { setCurrentWidget(notFound_); }

void RecordPages::showFailed(const QString& error) {
    FailedPage{failed_, failedText_, retry_}.setError(error);
    setCurrentWidget(failed_);
}

void RecordPages::showRecord() {
    if (record_) setCurrentWidget(record_);
}

#include "moc_record_pages.cpp"
