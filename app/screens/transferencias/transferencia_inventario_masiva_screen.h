#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/transferencias/transfer_detalle_row.h"
#include "widgets/widgets_fwd.h"
#include "widgets/write_guard.h"

class TransferenciaInventarioService;

// "Transferencia Masiva": origin and destination branches, the date, and the lines (one
// product, or in a restaurant company one product or ingredient, with a quantity), all
// sent in one request by "Transferir todo". Lines change only through the line dialog.
class TransferenciaInventarioMasivaScreen : public QWidget {
    Q_OBJECT
public:
    using _TransferDetalleRow = transferencias::_TransferDetalleRow;
    using Clock = std::function<QDateTime()>;

    // From this window width the lines are a table; below it, cards.
    static constexpr int kAnchoTabla = 800;
    static constexpr int kTablaMinima = 760;

    struct State {
        Json sucursales = Json::array();  // entries whose id reads as an integer
        QString origen;                   // chosen branch ids as text; empty for none
        QString destino;
        QString origenError;
        QString destinoError;
        QDateTime fecha;
        QString actividad;  // the company's economic activity, trimmed
        bool restaurante = false;
        bool saving = false;
        QList<_TransferDetalleRow> detalles;
    };

    // `now` gives the moment the screen opens (the Honduras wall clock when not given).
    explicit TransferenciaInventarioMasivaScreen(TransferenciaInventarioService& service, QWidget* parent = nullptr,
                                                 Clock now = {});
    ~TransferenciaInventarioMasivaScreen() override;

    QCoro::Task<void> _cargarContexto();
    bool _esRestaurante() const { return state_.restaurante; }
    QCoro::Task<void> _abrirDialogoDetalle(std::optional<int> index = std::nullopt);
    QCoro::Task<Json> _buscarItems(QString texto, QString tipo);
    // A confirmed line: in place of the line at `index`, or appended without one.
    void aplicarDetalle(std::optional<int> index, const _TransferDetalleRow& linea);
    void _agregarDetalle();
    void _eliminarDetalle(int index);
    void _limpiarItemsSeleccionados();
    static QString _disponibleText(const _TransferDetalleRow& linea);
    void _buildDetallesTable();
    QCoro::Task<void> _guardar();
    const WriteGuard& guard() const { return guard_; }
    static QString _friendlyError(const std::exception& error, const QString& fallback);
    static double _toDouble(const Json& value);

    void elegirOrigen(const QString& id);
    void elegirDestino(const QString& id);
    QCoro::Task<void> elegirFecha();
    // The mass transfer request of the current state (ids and quantities read as numbers).
    Json requestBody() const;
    // The date picker's bounds: 1 January two years back to 1 January of the next year.
    QDate fechaMinima() const;
    QDate fechaMaxima() const;

    const State& state() const { return state_; }
    bool showsBusy() const;
    bool showsTable() const;
    QComboBox* origenCombo() const { return origen_; }
    QComboBox* destinoCombo() const { return destino_; }
    QLabel* origenErrorLabel() const;
    QLabel* destinoErrorLabel() const;
    QLineEdit* fechaEdit() const { return fecha_; }
    QPushButton* agregarButton() const { return agregar_; }
    QPushButton* transferirButton() const { return transferir_; }
    QToolButton* backButton() const { return back_; }
    QFrame* sinDetallesCard() const { return sinDetalles_; }
    RetryBar* contextoFallo() const { return contextoFallo_; }
    TableCardsView* detallesView() const { return view_; }
    RowsTableModel* detallesModel() const { return model_; }
    QList<RecordCard*> cards() const;

signals:
    void contextoLoaded();
    void saveEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void refreshParametros();
    void applyWidth();
    QWidget* buildCard(int row, QWidget* parent);
    void accion(int row, const QString& name);

    TransferenciaInventarioService& service_;
    Clock now_;
    State state_;
    WriteGuard guard_{QStringLiteral("la lista de transferencias")};
    int anchoAplicado_ = -1;

    QToolButton* back_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* busyPage_ = nullptr;
    QComboBox* origen_ = nullptr;
    QComboBox* destino_ = nullptr;
    FormFieldRow* origenRow_ = nullptr;
    FormFieldRow* destinoRow_ = nullptr;
    QLineEdit* fecha_ = nullptr;
    QPushButton* agregar_ = nullptr;
    QFrame* sinDetalles_ = nullptr;
    RetryBar* contextoFallo_ = nullptr;
    bool contextoCargado_ = false;  // the branches and the company were read
    RowsTableModel* model_ = nullptr;
    TableCardsView* view_ = nullptr;
    QPushButton* transferir_ = nullptr;
};
