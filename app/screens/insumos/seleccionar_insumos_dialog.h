#pragma once

// Public face of the supplies: the sale editor picks supplies through it.

// The supply picker of the sale editor: find supplies, type a quantity for each, and hand
// the choice back as supply uses ({id_insumo, cantidad, nombre, unidad_medida}). It reads
// through the opener's service and writes nothing.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"
#include "widgets/widgets_fwd.h"

class InsumosService;

class SeleccionarInsumosDialog : public EndingDialog {
    Q_OBJECT
public:
    SeleccionarInsumosDialog(InsumosService& service, QWidget* parent);
    ~SeleccionarInsumosDialog() override;

    using QWidget::show;
    // Opens the picker modally over `context`; the chosen uses on "Confirmar", none when
    // the dialog is cancelled or dismissed.
    static QCoro::Task<std::optional<Json>> show(QWidget* context, InsumosService& service);

    // A quantity as typed: a decimal comma reads as a point; anything else that is no
    // number reads 0.
    static double leerCantidad(const QString& text);

    bool cargando() const { return cargando_; }
    const std::vector<Json>& insumos() const { return insumos_; }
    const std::optional<Json>& resultado() const { return resultado_; }

    QLineEdit* searchField() const { return search_; }
    RetryBar* retryBar() const { return fallo_; }
    QLabel* emptyLabel() const { return empty_; }
    // The quantity field of the loaded supply with that id, none when it is not shown.
    QLineEdit* cantidadField(qint64 id) const;
    QPushButton* confirmarButton() const { return confirmar_; }
    QPushButton* cancelarButton() const { return cancelar_; }

signals:
    void cargado();

private:
    QCoro::Task<void> cargarInsumos();
    void onCantidadChanged(qint64 id, const QString& text);
    void rebuildRows();
    void refresh();
    void confirmar();

    InsumosService& service_;
    std::vector<Json> insumos_;
    std::vector<std::pair<qint64, double>> elegidos_;  // insertion order
    std::map<qint64, QString> escritos_;               // what was typed, per supply
    bool cargando_ = false;
    QString busqueda_;
    quint64 seq_ = 0;
    std::optional<Json> resultado_;

    QLineEdit* search_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<std::pair<qint64, QLineEdit*>> fields_;
    QPushButton* cancelar_ = nullptr;
    QPushButton* confirmar_ = nullptr;
    RetryBar* fallo_ = nullptr;  // the failed read, in place of the list
};
