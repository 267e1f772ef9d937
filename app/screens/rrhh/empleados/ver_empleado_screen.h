#pragma once

// "Detalle Empleado": one employee read-only: the photo (only when one is stored), the
// quick actions to the employee's contracts, attendance and vacations (lists filtered to
// the route's id, or their create forms for it), the header card with the state chip and
// the six data rows.

#include <optional>

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/label_value_rows.h"
#include "widgets/widgets_fwd.h"

class EmpleadosService;

namespace ver_empleado {
// `nombre`, then a blank and `apellido` when that is present, untrimmed; "Sin nombre"
// when nothing results.
QString nombre(const Json& record);
// The linked user: an object's `name`, else the value itself, as text; "-" when empty.
QString usuario(const Json& record);
// "L " and the amount with two decimals and grouped thousands, after every comma is
// removed; "-" when empty or when the text is no number (never a zero not sent).
QString salario(const Json& record);
// A date as "dd/MM/yyyy" (ISO, a zoned value in UTC; "5-1-1990" → "05/01/1990"); any
// other text as it came; "-" when empty.
QString fecha(const Json& record, const char* key);
}  // namespace ver_empleado

class VerEmpleadoScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFotoLado = 160;

    VerEmpleadoScreen(EmpleadosService& service, qint64 id, QWidget* parent = nullptr);
    ~VerEmpleadoScreen() override;

    QCoro::Task<void> cargar();

    bool isLoading() const { return loading_; }
    const std::optional<Json>& record() const { return record_; }
    // The value of a data row ("Teléfono", "Salario base", …).
    QString valor(const QString& label) const;
    QLabel* nameLabel() const { return nombre_; }
    QLabel* identidadLabel() const { return identidad_; }
    QLabel* sucursalLabel() const { return sucursal_; }
    QLabel* usuarioLabel() const { return usuario_; }
    QLabel* chip() const { return chip_; }
    QColor chipColor() const { return chipColor_; }
    RemotePhoto* foto() const { return foto_; }
    // "Contratos", "Asistencias", "Vacaciones", "Nuevo contrato", "Nueva asistencia",
    // "Nueva vacación", in this order.
    const QList<QPushButton*>& acciones() const { return acciones_; }
    QToolButton* backButton() const { return back_; }
    // The failed read's page: "Empleado no encontrado", the error and "Reintentar".
    QLabel* notFoundLabel() const { return notFound_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* retryButton() const { return retry_; }
    QWidget* currentPage() const;

signals:
    void loaded();

private:
    void mostrar(const Json& record);

    EmpleadosService& service_;
    const qint64 id_;
    bool loading_ = true;
    std::optional<Json> record_;
    LabelValueRows rows_;
    QToolButton* back_ = nullptr;
    RecordPages* pages_ = nullptr;
    QWidget* failPage_ = nullptr;
    QLabel* notFound_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* retry_ = nullptr;
    RemotePhoto* foto_ = nullptr;
    QWidget* fotoBox_ = nullptr;
    QLabel* nombre_ = nullptr;
    QLabel* identidad_ = nullptr;
    QLabel* sucursal_ = nullptr;
    QLabel* usuario_ = nullptr;
    QLabel* chip_ = nullptr;
    QColor chipColor_;
    QList<QPushButton*> acciones_;
};
