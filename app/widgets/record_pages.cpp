/*
 * Keeps one page per outcome of a read in a stack and switches between them by pointer. The
 * constructor builds the loading, not-found and failed pages; the record's page arrives later
 * through setRecordPage. A caller runs showUnlessFound as the read advances and, when it returns
 * true, fills its page and calls showRecord.
 */
#include "widgets/record_pages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RecordPages::RecordPages(const QString& notFoundText, QWidget* parent, const QString& failedTitle,
                         const QString& loadingName)
    : QStackedWidget(parent) {
    loading_ = busy_indicator::makePage(this, 240, loadingName);
    addWidget(loading_);
    notFound_ = new QLabel(notFoundText, this);
    notFound_->setAlignment(Qt::AlignCenter);
    addWidget(notFound_);
    failed_ = addFailedPage(this, this, [this] { emit retryRequested(); }, failedTitle);
}

// A replaced page leaves the stack but is not deleted: it stays with its Qt parent. Adding the new
// one does not bring it forward.
void RecordPages::setRecordPage(QWidget* page) {
    if (record_) removeWidget(record_);
    record_ = page;
    addWidget(page);
}

void RecordPages::showLoading() { setCurrentWidget(loading_); }

void RecordPages::showNotFound() { setCurrentWidget(notFound_); }

void RecordPages::showFailed(const QString& error) {
    failed_.setError(error);
    setCurrentWidget(failed_.page);
}

void RecordPages::showRecord() {
    if (record_) setCurrentWidget(record_);
}

// `found` outranks `error`: with loading false, found true and an error text, the stack stays as
// it is and the result is true.
bool RecordPages::showUnlessFound(bool loading, bool found, const QString& error) {
    if (loading) showLoading();
    else if (!found && !error.isEmpty()) showFailed(error);
    else if (!found) showNotFound();
    return !loading && found;
}

// `screen` must not have a layout yet, since the outer one installs itself there.
DocumentPages makeDocumentPages(QWidget* screen, const QString& failedTitle) {
    DocumentPages d;
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    d.pages = new RecordPages(QString(), screen, failedTitle);
    outer->addWidget(d.pages);
    auto* document = new QWidget(d.pages);
    d.column = new QVBoxLayout(document);
    d.column->setContentsMargins(0, 0, 0, 0);
    d.column->setSpacing(0);
    d.bar = busy_indicator::makePrimaryBar(document);
    d.column->addWidget(d.bar.bar);
    d.pages->setRecordPage(document);
    return d;
}

#include "moc_record_pages.cpp"
