#pragma once

#include <functional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/transferencias/transfer_detalle_row.h"
#include "widgets/ending_dialog.h"

// "Agregar detalle" / "Editar detalle": the item type (a choice only in a restaurant
// company), a search run on Enter or the arrow button (the reply to the latest search is
// the one shown), the chosen item, the quantity and the rule the values break. The line
// is handed back only when confirmed.
class TransferDetalleDialog : public EndingDialog {
    Q_OBJECT
public:
    using Row = transferencias::_TransferDetalleRow;
    // The origin branch's items of a type that match a text.
    using Search = std::function<QCoro::Task<Json>(QString texto, QString tipo)>;

    static constexpr int kAncho = 680;
    static constexpr int kAltoResultados = 220;

    TransferDetalleDialog(const Row& inicial, bool editando, bool restaurante, Search search, QWidget* parent = nullptr);
    ~TransferDetalleDialog() override;

    // ejecutarBusqueda: the search field's text as typed, with the current type.
    QCoro::Task<void> ejecutarBusqueda();
    void elegirTipo(const QString& tipo);
    void elegirResultado(int index);
    // Checks the rules; on success keeps the confirmed line and accepts.
    void confirmar();

    const Row& valores() const { return valores_; }
    // The confirmed line (valid once the dialog was accepted).
    const Row& resultado() const { return resultado_; }
    bool buscando() const { return buscando_; }
    const Json& resultados() const { return resultados_; }
    QString errorText() const;

    QComboBox* tipoCombo() const { return tipoCombo_; }
    QLabel* tipoFijo() const { return tipoFijo_; }
    QLineEdit* searchEdit() const { return search_; }
    QToolButton* searchButton() const { return buscar_; }
    QProgressBar* searchBusy() const { return busy_; }
    QLabel* elegidoLabel() const { return elegido_; }
    QLabel* elegidoDisponible() const { return elegidoDisponible_; }
    QListWidget* resultadosList() const { return lista_; }
    QLabel* sinResultadosLabel() const { return sinResultados_; }
    QLineEdit* cantidadEdit() const { return cantidad_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    QPushButton* confirmarButton() const { return confirmar_; }

private:
    void refresh();
    void fillResultados();

    Row valores_;
    Row resultado_;
    Search search_fn_;
    Json resultados_ = Json::array();
    bool buscando_ = false;
    unsigned searchSeq_ = 0;
    QString error_text_;
    QString falloBusqueda_;  // the last search's failure, told where its results go

    QComboBox* tipoCombo_ = nullptr;
    QLabel* tipoFijo_ = nullptr;
    QLineEdit* search_ = nullptr;
    QStackedWidget* buscarSlot_ = nullptr;
    QToolButton* buscar_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QFrame* elegidoBox_ = nullptr;
    QLabel* elegido_ = nullptr;
    QLabel* elegidoDisponible_ = nullptr;
    QListWidget* lista_ = nullptr;
    QLabel* sinResultados_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* confirmar_ = nullptr;
};
