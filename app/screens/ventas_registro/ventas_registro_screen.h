#pragma once

// Public face of the sales register: the screens of one record's sales (a customer's, a product's) are built on it.

#include <functional>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "models/ventas_model.h"
#include "screens/ventas_registro/ventas_registro_lista.h"
#include "widgets/widgets_fwd.h"

class VentasRegistroTableModel;
class VentasService;

// The sales of one record, page by page: a header card with the record's name, its
// figures and the sales count beside "Refrescar" and "Volver", then the sales as a table
// from 900 px and as cards below. Each sale opens its invoice, and an invoiced credit
// sale that still owes takes a payment on account, after which everything is read again.
// A screen says how it reads its record and its sales, and what its header shows.
class VentasRegistroScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTablaDesde = 900;      // width from which the sales are a table
    static constexpr int kCabeceraEnFila = 700;  // header card width from which the buttons sit beside the texts

    // What sets one screen apart.
    struct Config {
        QString titulo;              // the screen's title
        QString cabeceraNombre;      // the header card's object name
        QString botonesNombre;       // the header buttons' object name (none when empty)
        bool botonesArriba = false;  // the buttons at the top of the header's row
        int nombrePuntos = 0;        // the name's size in points; 0: 1.3 times the font's
        bool tablaPorLista = false;  // table or cards by the list's width, else by the screen's
        QString errorRegistro;       // what a failed read of the record says before the error
        QString volverA;             // where "Volver" goes when there is no page to go back to
    };

    ~VentasRegistroScreen() override;

    struct State {
        bool loading = false;
        std::optional<Json> registro;  // the record whose sales these are
        std::vector<ventas_model::Venta> ventas;
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
    };
    const State& state() const { return state_; }

    // The record and page 1 (on opening, on "Reintentar" and after a payment on account).
    QCoro::Task<void> loadAll();
    // One page of sales; a failure leaves the page shown. Never fails to its caller.
    QCoro::Task<void> loadVentas(int page);
    // The payment-on-account dialog for a sale; reloads everything when it applied.
    QCoro::Task<void> abrirCobro(qint64 ventaId);
    void verFactura(long long ventaId);
    void volver();

    bool usaTabla() const;
    bool cabeceraEnFila() const;
    bool loadingShown() const;

    // Widgets, for keyboard shortcuts and tests.
    QLabel* titleLabel() const { return title_; }
    QLabel* nombreLabel() const { return nombre_; }
    QLabel* ventasLabel() const { return ventasCount_; }
    QPushButton* refrescarButton() const { return refrescar_; }
    QPushButton* volverButton() const { return volver_; }
    VentasRegistroLista* lista() const { return lista_; }
    QFrame* headerCard() const { return header_; }
    QTableView* table() const;
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const;
    // The sale cards shown now (empty in the table view).
    QList<QFrame*> cards() const;
    QLabel* emptyLabel() const;
    // The buttons of a sale, in the table or on its card: "Ver factura" and, when
    // offered, the collection button.
    QList<QToolButton*> actionButtons(int row) const;

signals:
    void ventasShown();  // after each page load ends, success or not
    void loaded();       // after each full load ends

protected:
    VentasRegistroScreen(VentasService& ventasService, Config config, QWidget* parent);
    // The texts a sale of a page read shows in `model`.
    using Textos = std::function<ventas_registro::VentaTextos(const ventas_model::Venta&)>;
    // Builds the page and starts the first read; the derived constructor calls it last.
    void iniciar(VentasRegistroTableModel* model, Textos textos, VentasRegistroLista::Config lista);

    // The record (its reply checked and unwrapped) and one page of its sales. Both run as
    // part of the screen's own reads: after their await they touch nothing of the screen.
    virtual QCoro::Task<Json> leerRegistro() = 0;
    virtual QCoro::Task<Json> leerVentas(int page) = 0;
    // The header's texts under the name: the screen's figures, with the sales count.
    virtual void construirTextos(QWidget* texts, QVBoxLayout* layout, QLabel* ventasCount) = 0;
    // The header's texts from the state (the sales count is the base's).
    virtual void mostrarCabecera() = 0;
    // After the header changed between one row and two.
    virtual void cabeceraDispuesta(bool /*enFila*/) {}

    VentasService& ventasService() const { return ventas_; }
    // A figure of the header: selectable text.
    static QLabel* cifra(QWidget* parent);

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi(VentasRegistroLista::Config lista);
    void refreshView();
    void layoutHeader();

    VentasService& ventas_;
    const Config config_;
    State state_;
    quint64 ventasSeq_ = 0;  // the latest page asked; an older reply is dropped
    VentasRegistroTableModel* model_ = nullptr;
    Textos textos_;

    QLabel* title_ = nullptr;
    QStackedWidget* mainStack_ = nullptr;
    QFrame* header_ = nullptr;
    QBoxLayout* headerLayout_ = nullptr;
    QLabel* nombre_ = nullptr;
    QLabel* ventasCount_ = nullptr;
    QPushButton* refrescar_ = nullptr;
    QPushButton* volver_ = nullptr;
    VentasRegistroLista* lista_ = nullptr;
};
