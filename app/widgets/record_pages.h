#pragma once

#include <QStackedWidget>

class QLabel;
class QPushButton;

// The body of a screen that shows one record: the loading bar until the read ends, then
// either the record's own page, a centred "not found" text (the backend said there is no
// such record), or the failed read's error with "Reintentar" (any other failure).
class RecordPages : public QStackedWidget {
    Q_OBJECT
public:
    RecordPages(const QString& notFoundText, QWidget* parent = nullptr);

    // The record's page (made as a child of this widget); shown by `showRecord`.
    void setRecordPage(QWidget* page);

    void showLoading();
    void showNotFound();
    void showRecord();
    // The failed read's page with `text`; "Reintentar" sends retryRequested.
    void showFailed(const QString& text);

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
    QWidget* failed_;
    QLabel* failedText_;
    QPushButton* retry_;
    QWidget* record_ = nullptr;
};
