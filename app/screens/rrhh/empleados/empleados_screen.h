#pragma once

// The employee list: the record kit's paged list with the search sent after a pause,
// the branch, department and order menus (an administrator starts on their own branch),
// the state chips and, below 800 px, the "Filtros" card over the employee cards.

#include <optional>

#include <QString>

#include "widgets/records/record_list_screen.h"

class EmpleadosService;

namespace empleados_screens {
// How long the search waits after the last keystroke.
inline constexpr int kEsperaBusqueda = 350;
// The list over the service, with `sucursalInicial` as the branch filter ("all": none).
RecordListConfig lista(EmpleadosService& service, const QString& sucursalInicial);
// A reply of "/empleados" as the kit reads a page: its `data` (none when missing) and
// its `meta` (empty when missing), so missing page numbers fall back to 1, 1 and the
// number of rows while present ones must be integers.
Json paginaEmpleados(const Json& reply);
}  // namespace empleados_screens

class EmpleadosScreen : public RecordListScreen {
    Q_OBJECT
public:
    // `sucursalUsuario`: the signed-in user's branch.
    EmpleadosScreen(EmpleadosService& service, const SessionView& session, std::optional<qint64> sucursalUsuario,
                    QWidget* parent = nullptr);
    ~EmpleadosScreen() override;

    // The administrator's branch as text, none for anyone else or without a branch.
    static std::optional<QString> _adminSucursalId(const SessionView& session, std::optional<qint64> sucursalUsuario);

    ChoiceField* sucursalMenu() const { return filtro(0); }
    ChoiceField* departamentoMenu() const { return filtro(1); }
    ChoiceField* ordenMenu() const { return filtro(2); }
    const Json& sucursales() const { return sucursales_; }
    const Json& departamentos() const { return departamentos_; }

signals:
    void filtrosCargados();

private:
    QCoro::Task<void> _cargarFiltrosIniciales();

    EmpleadosService& service_;
    Json sucursales_ = Json::array();
    Json departamentos_ = Json::array();
};
