#pragma once

#include <functional>
#include <memory>

#include <QDate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class DateField;
class ReportesService;

namespace reportes_screen {
class ReportReply;
}

// A report of a date range shown as its PDF: two date fields, a refresh button (and on
// sales details the palette toggle), the page preview, print and download. One screen
// configured per report; only the reply of the latest request is ever used.
class ReportRangeScreen : public QWidget {
    Q_OBJECT
public:
    enum class Kind { DetallesVentas, VentasFacturas, ComprasGastos, Ganancias };

    // `today` gives today's date (injectable for tests); empty: Honduras's, from HondurasClock.
    ReportRangeScreen(Kind kind, ReportesService& reportes, std::function<QDate()> today = {}, QWidget* parent = nullptr);
    ~ReportRangeScreen() override;

    Kind kind() const { return kind_; }
    QDate desde() const { return desde_; }
    QDate hasta() const { return hasta_; }
    bool classicColors() const { return classic_; }
    // "25/03/2025 - 31/03/2025".
    QString _labelRange() const;
    // "reporte_detalles_ventas_2025-03-25_2025-03-31.pdf" and its siblings.
    QString downloadFileName() const;
    // The controls in one row (wide, or the one-row reports) or on three lines.
    bool controlsInOneRow() const { return oneRow_; }

    // A new request for the current range replaces the pending one (not cancelled).
    void _refresh();
    void _toggleColors();
    // The date picker for either end; a start after the end moves the end (and back).
    QCoro::Task<void> _pickDesde();
    QCoro::Task<void> _pickHasta();
    // Wait for the pending reply and print through the system dialog, or hand the file
    // to the share facility; a failed reply ends both silently.
    void _print();
    void _download();

    DateField* desdeField() const { return desdeField_; }
    DateField* hastaField() const { return hastaField_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* paletteButton() const { return palette_; }
    QLabel* rangeLabel() const { return range_; }
    QWidget* controlsArea() const { return controls_; }
    QToolButton* downloadButton() const { return download_; }
    QToolButton* printButton() const { return print_; }
    PdfPreviewWidget* preview() const { return preview_; }

signals:
    // The preview's document was built (false: the error panel shows).
    void previewBuilt(bool ok);
    void printEnded(bool printed);
    void downloadEnded(bool shared);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Setup;
    static Setup setupFor(Kind kind);
    QCoro::Task<void> pickEnd(bool start);
    QCoro::Task<void> fetch(std::shared_ptr<reportes_screen::ReportReply> reply, QString desde, QString hasta);
    // Runs `then` once the reply settles (at once when it has), while the screen lives.
    void whenSettled(const std::shared_ptr<reportes_screen::ReportReply>& reply, std::function<void()> then);
    // The document of a settled reply; throws with the failure's text.
    QByteArray buildPdf(const reportes_screen::ReportReply& reply) const;
    void rebuildPreview();
    void setRange(QDate desde, QDate hasta);
    void layoutControls(int width);
    void updateTexts();

    Kind kind_;
    ReportesService& reportes_;
    std::function<QDate()> today_;
    QDate desde_;
    QDate hasta_;
    bool classic_ = false;
    bool adaptive_ = false;
    bool oneRow_ = true;
    bool laidOut_ = false;
    std::shared_ptr<reportes_screen::ReportReply> pending_;

    QToolButton* download_ = nullptr;
    QToolButton* print_ = nullptr;
    QWidget* controls_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QWidget* buttons_ = nullptr;
    DateField* desdeField_ = nullptr;
    DateField* hastaField_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* palette_ = nullptr;
    QLabel* range_ = nullptr;
    PdfPreviewWidget* preview_ = nullptr;
};
