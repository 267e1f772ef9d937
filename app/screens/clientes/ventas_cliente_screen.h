#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "models/ventas_model.h"

class ClientesService;
class PagerBar;
class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class SessionView;
class VentasClienteTableModel;
class VentasRegistroLista;
class VentasService;

// "Ventas del cliente" ("/clientes/:id/ventas"): the customer's balance and credit and
// the customer's sales under a balance filter, as a table from 900 px and as cards
// below; each sale opens its invoice, and an invoiced credit sale that still owes takes
// a payment on account.
class VentasClienteScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTablaDesde = 900;
    static constexpr int kCabeceraEnFila = 700;

    VentasClienteScreen(VentasService& ventasService, ClientesService& clientesService, qint64 clienteId,
                        const SessionView& session, QWidget* parent = nullptr);
    ~VentasClienteScreen() override;

    struct State {
        bool loading = false;
        std::optional<Json> cliente;
        std::vector<ventas_model::Venta> ventas;
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
        QString tipoSaldo = QStringLiteral("all");
    };
    const State& state() const { return state_; }

    QCoro::Task<void> loadAll();
    QCoro::Task<void> loadVentas(int page);
    QCoro::Task<void> abrirCobro(qint64 ventaId);
    // Stores a new filter and loads page 1; the filter already chosen loads nothing.
    void elegirFiltro(const QString& tipoSaldo);
    void verFactura(long long ventaId);
    void volver();

    bool usaTabla() const;
    bool cabeceraEnFila() const;
    bool loadingShown() const;

    QLabel* titleLabel() const { return title_; }
    QLabel* nombreLabel() const { return nombre_; }
    QLabel* saldoLabel() const { return saldo_; }
    QLabel* creditoLabel() const { return credito_; }
    QLabel* ventasLabel() const { return ventasCount_; }
    QComboBox* filtroCombo() const { return filtro_; }
    QPushButton* refrescarButton() const { return refrescar_; }
    QPushButton* volverButton() const { return volver_; }
    VentasRegistroLista* lista() const { return lista_; }
    QFrame* headerCard() const { return header_; }
    QTableView* table() const;
    VentasClienteTableModel* model() const { return model_; }
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const;
    QList<QFrame*> cards() const;
    QLabel* emptyLabel() const;
    QList<QToolButton*> actionButtons(int row) const;

signals:
    void ventasShown();
    void loaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void refreshView();
    void layoutHeader();

    VentasService& ventas_;
    ClientesService& clientes_;
    const qint64 clienteId_;
    const SessionView& session_;
    State state_;
    unsigned ventasSeq_ = 0;

    QLabel* title_ = nullptr;
    QStackedWidget* mainStack_ = nullptr;
    QFrame* header_ = nullptr;
    QBoxLayout* headerLayout_ = nullptr;
    QLabel* nombre_ = nullptr;
    QLabel* saldo_ = nullptr;
    QLabel* credito_ = nullptr;
    QLabel* ventasCount_ = nullptr;
    QComboBox* filtro_ = nullptr;
    QPushButton* refrescar_ = nullptr;
    QPushButton* volver_ = nullptr;
    QWidget* botones_ = nullptr;
    VentasClienteTableModel* model_ = nullptr;
    VentasRegistroLista* lista_ = nullptr;
};
