#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "core/qt_fwd.h"

class PdfPagesView;

// A PDF shown page under page, fitted to the width. The pages are rendered with QtPdf
// as they come into view (QPdfView is not used: in Qt 6.4 it leaks a gesture
// recogniser per page). The bytes come from a builder run on demand (when the widget
// is first shown, or on rebuild()) or are handed over directly. Bytes that are no PDF
// show the error state. Optional "Imprimir" and "Compartir" act on the same bytes,
// with the document name as job and file name.
class PdfPreviewWidget : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QByteArray()>;

    explicit PdfPreviewWidget(QWidget* parent = nullptr);
    ~PdfPreviewWidget() override;

    void setDocumentName(const QString& name);
    QString documentName() const { return name_; }
    // The print job's name when it differs from the document name (empty: the same).
    void setPrintJobName(const QString& job) { job_ = job; }
    QString printJobName() const { return job_.isEmpty() ? name_ : job_; }
    void setActionsVisible(bool print, bool share);
    // A page-orientation switch ("Vertical" / "Horizontal") beside the actions; a change
    // is told through orientationChanged, for a document built anew on request.
    void setOrientationSwitchVisible(bool visible);
    QComboBox* orientationSwitch() const { return orientation_; }
    bool landscape() const;
    void setErrorText(const QString& text);  // shown when the bytes are no PDF
    // A document whose read failed can be read again: the error state then offers
    // "Reintentar", which calls `retry` (none: the error alone, as before).
    void setRetry(std::function<void()> retry);
    QPushButton* retryButton() const { return retry_; }

    // The builder is run the first time the widget is shown and on every rebuild().
    void setBuilder(Builder builder);
    void rebuild();
    // Shows these bytes (no builder run).
    void setBytes(const QByteArray& bytes);
    // A moving bar in place of the pages while the caller builds the bytes elsewhere;
    // the next setBytes() ends it.
    void showLoading();
    bool isLoading() const;

    QByteArray bytes() const { return bytes_; }
    bool hasError() const;
    QString errorText() const;
    int pageCount() const;
    QSizeF pagePointSize(int page) const;

    QPushButton* printButton() const { return print_; }
    QPushButton* shareButton() const { return share_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // Sharing as "application/pdf" under the document name; errors are reported to the caller.
    void share();
    void print();

signals:
    void loaded(bool ok);
    void orientationChanged(bool landscape);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void finishLoad(bool ok);

    Builder builder_;
    bool built_ = false;
    bool finished_ = false;
    QString name_ = QStringLiteral("documento.pdf");
    QString job_;
    QString errorText_ = QStringLiteral("No se pudo cargar el PDF");
    QByteArray bytes_;
    std::unique_ptr<QPdfDocument> doc_;
    QStackedWidget* stack_ = nullptr;
    QLabel* error_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PdfPagesView* pages_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* share_ = nullptr;
    QComboBox* orientation_ = nullptr;
    QPushButton* retry_ = nullptr;
    std::function<void()> retryHandler_;
    QWidget* bar_ = nullptr;
};
