#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"
#include "widgets/write_guard.h"

class DamagedStockService;

// Puts a quantity of one product or ingredient of one branch into quarantine: type and
// branch, an item searched from two characters (only the latest search's reply shows),
// the damaged quantity checked against the item's stock, the stage and notes. A refused
// save keeps the form; an accepted one goes back to the list.
class CrearDamagedStockScreen : public QWidget {
    Q_OBJECT
public:
    struct Seleccion {
        qint64 id = 0;
        QString nombre;
        std::optional<QString> proveedor;
        double existencias = 0;
    };

    explicit CrearDamagedStockScreen(DamagedStockService& service, QWidget* parent = nullptr);
    ~CrearDamagedStockScreen() override;

    QCoro::Task<void> _cargarSucursales();
    QCoro::Task<void> _buscarItems(QString text);
    void _seleccionarItem(const Json& entry);
    QCoro::Task<void> _guardar();

    // The quantity's message, empty when it passes; `existencias` when an item is chosen.
    static QString validarCantidad(const QString& text, std::optional<double> existencias);
    // The search entry's second line: supplier, stock and, when there is one, the code.
    static QString subtituloResultado(const Json& entry);

    const std::optional<Seleccion>& seleccion() const { return seleccion_; }
    std::optional<qint64> sucursalId() const;
    bool isSaving() const { return saving_; }
    QComboBox* tipoCombo() const { return tipo_; }
    QComboBox* sucursalCombo() const { return sucursal_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* searchLabel() const { return searchLabel_; }
    QListWidget* resultsList() const { return results_; }
    QFrame* seleccionCard() const { return seleccionCard_; }
    QLabel* seleccionNombre() const { return seleccionNombre_; }
    QLabel* seleccionExistencias() const { return seleccionExistencias_; }
    QLabel* seleccionProveedor() const { return seleccionProveedor_; }
    QToolButton* quitarSeleccionButton() const { return quitar_; }
    QLineEdit* cantidadField() const { return cantidad_; }
    FormFieldRow* cantidadRow() const { return cantidadRow_; }
    FormFieldRow* sucursalRow() const { return sucursalRow_; }
    QComboBox* etapaCombo() const { return etapa_; }
    QPlainTextEdit* notasField() const { return notas_; }
    QPushButton* guardarButton() const { return guardar_; }
    QStackedWidget* pages() const { return pages_; }
    RetryBar* sucursalesFallo() const { return sucursalesFallo_; }

private:
    void fillSucursales(const Json& list);
    void limpiarSeleccion(bool tambienBusqueda);
    void mostrarResultados(const Json& list);
    void refresh();

    DamagedStockService& service_;
    Json sucursales_ = Json::array();  // only the branches whose id is an integer
    Json resultados_ = Json::array();
    std::optional<Seleccion> seleccion_;
    bool saving_ = false;
    bool guardado_ = false;  // taken in: nothing more is sent
    WriteGuard guard_{QStringLiteral("el inventario dañado")};
    bool sucursalesCargadas_ = false;
    unsigned searchSeq_ = 0;

    RetryBar* sucursalesFallo_;
    QStackedWidget* pages_;
    QComboBox* tipo_;
    QComboBox* sucursal_;
    FormFieldRow* tipoRow_;
    FormFieldRow* sucursalRow_;
    QWidget* searchBox_;
    QLabel* searchLabel_;
    QLineEdit* search_;
    QListWidget* results_;
    QFrame* seleccionCard_;
    QLabel* seleccionNombre_;
    QLabel* seleccionExistencias_;
    QLabel* seleccionProveedor_;
    QToolButton* quitar_;
    QLineEdit* cantidad_;
    FormFieldRow* cantidadRow_;
    QComboBox* etapa_;
    FormFieldRow* etapaRow_;
    QPlainTextEdit* notas_;
    QPushButton* guardar_;
};
