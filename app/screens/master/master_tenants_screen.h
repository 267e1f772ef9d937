#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class MasterTenantsService;

// "Administrar Tenants (Master)" ("/master/tenants"), the operator console's list of every
// business on the backend: search and state filter, each business's state, and a new one.
// A state change is asked first; only the latest load's reply is shown.
class MasterTenantsScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        Json tenants = Json::array();
        bool loadingTenants = false;
        QString stateFilter = QStringLiteral("all");
        QString searchText;  // the trimmed search last applied
    };
    static constexpr int kPorPagina = 100;

    explicit MasterTenantsScreen(MasterTenantsService& service, QWidget* parent = nullptr);

    QCoro::Task<void> _cargarTenants();
    QCoro::Task<void> _buscarTenants();
    QCoro::Task<void> _limpiarBusquedaTenants();
    QCoro::Task<void> _cambiarEstadoTenant(qint64 id, QString estado);
    QCoro::Task<void> _crearTenantDialog();

    const State& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    QToolButton* searchButton() const { return searchButton_; }
    QComboBox* stateFilterBox() const { return filter_; }
    QPushButton* limpiarButton() const { return limpiar_; }
    QToolButton* crearButton() const { return crear_; }
    QToolButton* actualizarButton() const { return actualizar_; }
    QProgressBar* progressBar() const { return progress_; }
    TableCardsView* list() const { return list_; }
    // The "Estado" drop-down of the card of tenant `id`, none when not shown.
    QComboBox* estadoBoxOf(qint64 id) const;

    // A tenant's state as shown: `estado`, "Activo" when absent.
    static QString estadoDe(const Json& tenant);

private:
    void _showToast(const QString& text, bool error = false);
    QWidget* buildCard(int row, QWidget* parent);
    QCoro::Task<void> pedirCambioEstado(QPointer<QComboBox> box, Json tenant);
    void refresh();

    MasterTenantsService& service_;
    State state_;
    int loadSeq_ = 0;
    QLineEdit* search_;
    QToolButton* searchButton_;
    QComboBox* filter_;
    QPushButton* limpiar_;
    QToolButton* crear_;
    QToolButton* actualizar_;
    QProgressBar* progress_;
    RowsTableModel* model_;
    TableCardsView* list_;
};
