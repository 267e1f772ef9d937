#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDate>
#include <QFrame>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class ReportesService;

// "Reporte de ventas por atributos": a date range, an optional category and brand, and
// attribute filters (an attribute of the list or a free name, each with a value); the
// backend's summary figures and rows, shown as the reply gives them.
class VentasPorAtributosPanel : public QFrame {
    Q_OBJECT
public:
    struct Filtro {
        std::optional<qint64> atributoId;
        QString nombre;
        QString valor;
    };

    // `today` gives today's date (injectable for tests); empty: Honduras's, from HondurasClock.
    VentasPorAtributosPanel(ReportesService& reportes, std::function<QDate()> today = {}, QWidget* parent = nullptr);
    ~VentasPorAtributosPanel() override;

    // The lookup lists of the attribute screen.
    void setLookups(const Json& categorias, const Json& marcas, const Json& atributos, const QStringList& sugeridos);

    static QString formatDate(const QDate& date);
    static QString normalize(const QString& text);
    std::optional<qint64> findAtributoIdByName(const QString& name) const;
    void agregarFiltro(const std::optional<QString>& sugerido = std::nullopt);
    void quitarFiltro(int index);
    // The filters that go: value not blank, with an attribute or a custom name.
    Json filtrosParaEnviar() const;
    QCoro::Task<void> ejecutarReporte();
    QDialog* seleccionarFecha(bool desde);

    QString fechaDesde() const { return fechaDesde_; }
    QString fechaHasta() const { return fechaHasta_; }
    void setFechas(const QString& desde, const QString& hasta);
    std::optional<QString> categoriaId() const { return categoriaId_; }
    std::optional<QString> marcaId() const { return marcaId_; }
    const std::vector<Filtro>& filtros() const { return filtros_; }
    const Json& resultados() const { return resultados_; }
    const Json& resumen() const { return resumen_; }
    bool isGenerating() const { return generating_; }

    QPushButton* desdeButton() const { return desde_; }
    QPushButton* hastaButton() const { return hasta_; }
    QComboBox* categoriaCombo() const { return categoria_; }
    QComboBox* marcaCombo() const { return marca_; }
    QList<QPushButton*> sugeridoChips() const { return chips_; }
    QPushButton* agregarFiltroButton() const { return agregar_; }
    QPushButton* generarButton() const { return generar_; }
    // The widgets of filter row `i`.
    SearchableSelectField* atributoField(int i) const;
    QLineEdit* nombreEdit(int i) const;
    QLineEdit* valorEdit(int i) const;
    QToolButton* quitarButton(int i) const;
    QStringList chipTexts() const;
    QLabel* emptyLabel() const { return empty_; }
    QWidget* currentResultPage() const;
    TableCardsView* resultView() const { return view_; }
    RowsTableModel* resultModel() const { return model_; }
    bool fieldsSideBySide() const { return scopeWide_; }
    bool rowsSideBySide() const { return rowsWide_; }

signals:
    // The category was chosen (none for "Todas"): the screen reloads its lookups for it.
    void categoriaCambiada(std::optional<QString> categoriaId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct RowWidgets {
        QWidget* card = nullptr;
        SearchableSelectField* atributo = nullptr;
        QLineEdit* nombre = nullptr;
        QLineEdit* valor = nullptr;
        QToolButton* quitar = nullptr;
    };
    void rebuildScope();
    void rebuildChips();
    void rebuildFilterRows();
    void layoutScope();
    void refreshResults();
    QList<struct SearchableSelectOption> atributoOptions() const;

    ReportesService& reportes_;
    std::function<QDate()> today_;
    QString fechaDesde_;
    QString fechaHasta_;
    std::optional<QString> categoriaId_;
    std::optional<QString> marcaId_;
    std::vector<Filtro> filtros_;
    Json resultados_ = Json::array();
    Json resumen_ = Json::object();
    bool generating_ = false;
    bool scopeWide_ = true;
    bool rowsWide_ = true;
    bool updatingCombos_ = false;

    Json categorias_ = Json::array();
    Json marcas_ = Json::array();
    Json atributos_ = Json::array();
    QStringList sugeridos_;

    QWidget* scope_;
    QList<QWidget*> scopeFields_;
    QPushButton* desde_;
    QPushButton* hasta_;
    QComboBox* categoria_;
    QComboBox* marca_;
    QWidget* chipsRow_;
    QList<QPushButton*> chips_;
    QWidget* rowsHost_;
    QVBoxLayout* rowsColumn_;
    std::vector<RowWidgets> rows_;
    QPushButton* agregar_;
    QPushButton* generar_;
    QStackedWidget* results_;
    QLabel* empty_;
    QWidget* chipsResumen_;
    QList<QLabel*> resumenChips_;
    RowsTableModel* model_;
    TableCardsView* view_;
};
