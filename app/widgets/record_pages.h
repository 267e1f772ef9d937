#pragma once

#include <QStackedWidget>

#include "core/qt_fwd.h"

// The body of a screen that shows one record: the loading bar until the read ends, then
// the record's own page, a centred "not found" text, or the failed read's error with
// "Reintentar" (a read that failed found nothing, so it never shows "not found").
class RecordPages : public QStackedWidget {
    Q_OBJECT
public:
    RecordPages(const QString& notFoundText, QWidget* parent = nullptr);

    // The record's page (made as a child of this widget); shown by `showRecord`.
    void setRecordPage(QWidget* page);

    void showLoading();
    void showNotFound();
    void showRecord();
    // The failed read's page with `error`; "Reintentar" emits retryRequested.
    void showFailed(const QString& error);

    QWidget* loadingPage() const { return loading_; }
    QLabel* notFoundLabel() const { return notFound_; }
    QWidget* recordPage() const { return record_; }
    QWidget* failedPage() const { return failed_; }
    QLabel* failedLabel() const { return failedText_; }
    QPushButton* retryButton() const { return retry_; }

signals:
    void retryRequested();

private:
    QWidget* loading_;
    QLabel* notFound_;
    QWidget* record_ = nullptr;
    QWidget* failed_;
    QLabel* failedText_;
    QPushButton* retry_;
};
