#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "printing/cotizacion_impresa.h"

class CotizacionesService;

// One stored CRM quotation as a printable page: a progress bar while it loads, the
// failed view with "Reintentar", or a card of the letter page with "Imprimir PDF" in the
// title bar. The card and the PDF draw the same content model.
class CotizacionPrintScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = true;
        bool failed = false;
        Json cotizacion;               // null until loaded
        Json lineas = Json::array();  // a copy of its `detalles`
    };

    CotizacionPrintScreen(CotizacionesService& service, qint64 id, QWidget* parent = nullptr);
    ~CotizacionPrintScreen() override;

    // Loads the quotation (also "Reintentar"); a failure toasts "Error al cargar: " and
    // the error, then shows the failed view.
    QCoro::Task<void> _cargar();
    // The letter PDF of the loaded quotation, built anew.
    QByteArray _buildPdf() const;
    // "Imprimir PDF": the PDF to the system print dialog, without a job name.
    void imprimir();

    const State& state() const { return state_; }
    const cotizacion_impresa::Contenido& contenido() const { return contenido_; }
    qint64 id() const { return id_; }
    bool showsLoading() const;
    bool showsFailed() const;
    bool showsLoaded() const;
    QString titleText() const;
    QPushButton* retryButton() const { return retry_; }
    QLabel* failedText() const { return failedText_; }
    QToolButton* printButton() const { return print_; }
    QTableWidget* table() const { return table_; }
    QWidget* card() const { return card_; }

signals:
    void loadEnded();
    void printEnded(bool ok);

private:
    void refresh();
    void fillCard();

    CotizacionesService& service_;
    const qint64 id_;
    State state_;
    cotizacion_impresa::Contenido contenido_;
    unsigned loadSeq_ = 0;

    QStackedWidget* stack_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* loadedPage_ = nullptr;
    QWidget* failedPage_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* print_ = nullptr;
    QLabel* failedText_ = nullptr;
    QPushButton* retry_ = nullptr;
    QHBoxLayout* cardRow_ = nullptr;
    QWidget* card_ = nullptr;
    QTableWidget* table_ = nullptr;
};
