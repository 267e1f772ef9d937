#pragma once

#include <QStackedWidget>

class QLabel;

// The body of a screen that shows one record: the loading bar until the read ends, then
// either the record's own page or a centred "not found" text.
class RecordPages : public QStackedWidget {
    Q_OBJECT
public:
    RecordPages(const QString& notFoundText, QWidget* parent = nullptr);

    // The record's page (made as a child of this widget); shown by `showRecord`.
    void setRecordPage(QWidget* page);

    void showLoading();
    void showNotFound();
    void showRecord();

    QWidget* loadingPage() const { return loading_; }
    QLabel* notFoundLabel() const { return notFound_; }
    QWidget* recordPage() const { return record_; }

private:
    QWidget* loading_;
    QLabel* notFound_;
    QWidget* record_ = nullptr;
};
