#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class DamagedStockService;
class ReportFilterCard;
class ReportTile;
class ReportTilesRow;

// What went into damaged stock in a date range, for all suppliers or one: five summary
// tiles and the records (a table from 900 px of width, cards below), printed, shared as a
// PDF or exported as a workbook. Only "Generar reporte" asks the backend again.
class InventarioDanadoScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        QDate desde;
        QDate hasta;
        QString proveedor = QStringLiteral("all");
        bool loading = false;
        bool exporting = false;
        Json rows = Json::array();  // the reply's rows that are maps
        Json resumen = Json::object();
        Json proveedores = Json::array();  // the last reply's suppliers that are maps
        QString error;                    // why the last load failed; empty after a good one
        // The filter the rows were loaded with: the PDF, the workbook and the file name
        // state it. A filter changed since then turns the three actions off until
        // "Generar reporte" loads it.
        struct Filtro {
            QDate desde;
            QDate hasta;
            QString proveedor = QStringLiteral("all");
            bool operator==(const Filtro&) const = default;
        };
        std::optional<Filtro> cargado;
    };

    // `today` gives today's date (injectable for tests); empty: Honduras's, from HondurasClock.
    explicit InventarioDanadoScreen(DamagedStockService& service, std::function<QDate()> today = {},
                                    QWidget* parent = nullptr);
    ~InventarioDanadoScreen() override;

    const State& state() const { return state_; }
    // "Todos los proveedores", the selected supplier's name, or "Proveedor #" and its id.
    QString proveedorLabel() const;
    // "InventarioDanado_2025-03-02_2025-03-31" of the loaded range (the PDF and the
    // workbook add their extension).
    QString fileBase() const;
    // The filter shown is not the one the rows were loaded with.
    bool filtroCambiado() const;
    QByteArray buildPdf() const;

    QCoro::Task<void> _cargarReporte();
    QCoro::Task<void> _pickDesde();
    QCoro::Task<void> _pickHasta();
    void _imprimir();
    void _descargarPdf();
    QCoro::Task<void> _exportarExcel();
    // Picks the supplier by its id text ("all" for every one), as the drop-down does.
    void selectProveedor(const QString& id);

    bool isWide() const;
    QToolButton* excelButton() const { return excel_; }
    QToolButton* pdfButton() const { return pdf_; }
    QToolButton* printButton() const { return print_; }
    QPushButton* desdeButton() const { return desdeButton_; }
    QPushButton* hastaButton() const { return hastaButton_; }
    QComboBox* proveedorCombo() const { return proveedor_; }
    QPushButton* generarButton() const { return generar_; }
    QWidget* filterCard() const;
    QWidget* tilesRow() const;
    QList<ReportTile*> tiles() const;
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;

signals:
    void loadEnded();
    void printEnded(bool printed);
    void downloadEnded(bool shared);
    void exportEnded(bool written);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> pickEnd(bool start);
    void buildFiltros();
    void applyLayout(bool wide);
    void applyReply(const Json& reply);
    void fillProveedores();
    void refresh();
    QWidget* buildCard(int row, QWidget* parent);

    DamagedStockService& service_;
    std::function<QDate()> today_;
    State state_;
    unsigned loadSeq_ = 0;

    QToolButton* excel_;
    QToolButton* pdf_;
    QToolButton* print_;
    ReportFilterCard* filtros_;
    QLabel* desdeLabel_;
    QLabel* hastaLabel_;
    QPushButton* desdeButton_;
    QPushButton* hastaButton_;
    QWidget* proveedorBox_;
    QComboBox* proveedor_;
    QPushButton* generar_;
    ReportTilesRow* tiles_;
    RowsTableModel* model_;
    TableCardsView* view_;
};
