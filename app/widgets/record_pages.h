#pragma once

#include <QStackedWidget>

#include "core/qt_fwd.h"
#include "widgets/busy_indicator.h"
#include "widgets/failed_page.h"

// The body of a screen that shows one record: the loading bar until the read ends, then
// the record's own page, a centred "not found" text, or the failed read's error with
// "Reintentar" (a read that failed found nothing, so it never shows "not found").
class RecordPages : public QStackedWidget {
    Q_OBJECT
public:
    // `failedTitle` heads the failed read's page (a document's name); none by default.
    // `loadingName` names the loading bar for screen readers.
    RecordPages(const QString& notFoundText, QWidget* parent = nullptr, const QString& failedTitle = QString(),
                const QString& loadingName = QStringLiteral("Cargando"));

    // The record's page (made as a child of this widget); shown by `showRecord`.
    void setRecordPage(QWidget* page);

    void showLoading();
    void showNotFound();
    void showRecord();
    // The failed read's page with `error`; "Reintentar" emits retryRequested.
    void showFailed(const QString& error);
    bool recordShown() const { return record_ && currentWidget() == record_; }
    // How the read stands when it did not bring the record: the loading page while
    // `loading`; after it, without a record (`found` false), the failed read's `error`, or
    // "not found" when there is none. True when the record is there: the caller fills its
    // page and shows it.
    bool showUnlessFound(bool loading, bool found, const QString& error);

    QWidget* loadingPage() const { return loading_; }
    QLabel* notFoundLabel() const { return notFound_; }
    QWidget* recordPage() const { return record_; }
    QWidget* failedPage() const { return failed_.page; }
    QLabel* failedLabel() const { return failed_.text; }
    QPushButton* retryButton() const { return failed_.retry; }
    // The failed page's top row, for a back button.
    QHBoxLayout* failedBar() const { return failed_.bar; }

signals:
    void retryRequested();

private:
    QWidget* loading_;
    QLabel* notFound_;
    QWidget* record_ = nullptr;
    FailedPage failed_;
};

// The pages of a screen that reads one document (an invoice, a route sheet): RecordPages
// filling `screen`, its failed read headed `failedTitle`, and as the record's page a column
// without margins or spacing under a bar in the theme's primary colour, which the screen fills.
struct DocumentPages {
    RecordPages* pages = nullptr;
    QVBoxLayout* column = nullptr;  // the document's column, holding the bar
    busy_indicator::PrimaryBar bar;
};
DocumentPages makeDocumentPages(QWidget* screen, const QString& failedTitle);
