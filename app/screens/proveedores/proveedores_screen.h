#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/proveedores_model.h"
#include "widgets/filter_layout_switch.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/widgets_fwd.h"

class ProveedoresService;
class SessionView;

// The supplier register, read whole: a search (Enter) and a category filter (at once),
// a table from 800 px of body width and cards below it (made only as they scroll into
// view), leading to the detail, edit and create pages. Only the latest load's reply is
// shown; a record that cannot be read keeps the list that was there.
class ProveedoresScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString categoria = QStringLiteral("all");
        bool loading = false;
        bool filtrosAbiertos = false;
        std::vector<proveedores_model::Proveedor> proveedores;
    };

    ProveedoresScreen(ProveedoresService& service, const SessionView& session, QWidget* parent = nullptr);
    ~ProveedoresScreen() override;

    QCoro::Task<void> _load();
    // A register reply shown as the load shows it: its maps become the list, in the order
    // given; other elements are skipped. A record that cannot be read throws, and the list
    // stays as it was.
    void _aplicar(const Json& lista);

    // The value trimmed; "-" when missing or blank.
    static QString _textOrDash(const std::optional<QString>& value);
    // "3 proveedores encontrados".
    static QString encontradosTexto(size_t count);

    const State& state() const { return state_; }
    bool isWide() const { return filtrosFila_.isWide(); }
    QLineEdit* searchField() const { return search_; }
    QComboBox* categoriaCombo() const { return categoria_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    QPushButton* nuevoButton() const { return nuevo_; }
    FiltrosPanel* filtrosPanel() const { return filtrosPanel_; }
    QWidget* filtrosRow() const { return wideHolder_; }
    QWidget* headerStrip() const { return header_; }
    QLabel* encontradosLabel() const { return encontrados_; }
    QLabel* filtroLabel() const { return filtro_; }
    QLabel* vacioLabel() const { return vacio_; }
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;
    // The table's actions ("Ver proveedor", "Editar proveedor") or the card menu's ("Ver",
    // "Editar"), by permission.
    QList<RowAction> acciones(const proveedores_model::Proveedor& proveedor, bool menu) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader();
    void applyLayout(bool wide);
    void showList();
    void refresh();
    void runAction(std::optional<qint64> id, const QString& name);
    QWidget* buildCard(int row, QWidget* parent);

    ProveedoresService& service_;
    const SessionView& session_;
    // Its list is what the table and the cards show: the one the last load ended with.
    State state_;
    unsigned loadSeq_ = 0;
    FilterLayoutSwitch filtrosFila_;

    QLineEdit* search_;
    QWidget* categoriaBox_;
    QComboBox* categoria_;
    QPushButton* actualizar_;
    QPushButton* nuevo_;
    QWidget* wideHolder_;
    FiltrosPanel* filtrosPanel_;
    QWidget* botonesHolder_;
    QWidget* header_ = nullptr;
    QLabel* encontrados_ = nullptr;
    QLabel* filtro_ = nullptr;
    QLabel* vacio_;
    RowsTableModel* model_;
    TableCardsView* view_;
};
