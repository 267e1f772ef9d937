#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

// Public face: the purchase and expense receipts are built on this frame too.
// The frame of the cash-ticket screens pushed over their caller: a bar with "Volver",
// the title and "Imprimir", and under it a loading view, a failed view with "Reintentar",
// or the ticket's PDF previewed in a card of at most 340 px. The preview and the print
// path both run the same writer, so each shows the document as written at that moment.
class TicketPdfScreen : public QWidget {
    Q_OBJECT
public:
    using Writer = std::function<QByteArray()>;

    // `backFallback`: where "Volver" goes when there is no page to return to.
    explicit TicketPdfScreen(const QString& title, QWidget* parent = nullptr,
                             const QString& backFallback = QStringLiteral("/flujo-caja"));

    QString title() const { return title_; }
    QToolButton* volverButton() const { return volver_; }
    QToolButton* imprimirButton() const { return imprimir_; }
    QPushButton* reintentarButton() const { return reintentar_; }
    PdfPreviewWidget* preview() const { return preview_; }
    QLabel* failedLabel() const { return failed_; }
    bool isLoadingShown() const;
    bool isFailedShown() const;
    bool isPreviewShown() const;

    // Writes the document as the print path would.
    QByteArray writePdf() const { return writer_ ? writer_() : QByteArray(); }
    // Through the printer settings (or the system dialog); toasts on this screen.
    void imprimir();

signals:
    void reintentar();

protected:
    void showLoading();
    void showFailed(const QString& text);
    // The failed view without "Reintentar": what it says will not change by asking again.
    void showRefused(const QString& text);
    void showPreview(Writer writer);

private:
    QString title_;
    Writer writer_;
    QToolButton* volver_;
    QToolButton* imprimir_;
    QStackedWidget* stack_;
    QWidget* loading_;
    QWidget* failedPage_;
    QLabel* failed_;
    QPushButton* reintentar_;
    QWidget* previewPage_;
    PdfPreviewWidget* preview_;
};
