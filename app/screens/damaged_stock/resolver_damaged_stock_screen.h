#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "models/damaged_stock_model.h"
#include "widgets/widgets_fwd.h"

class DamagedStockService;

// Closes a quarantine record as recovered (back to stock) or discarded (a loss): the
// record's information, the chosen result's consequences, the notes and one button in
// the result's colour. A refused save keeps the form; an accepted one goes back.
class ResolverDamagedStockScreen : public QWidget {
    Q_OBJECT
public:
    ResolverDamagedStockScreen(DamagedStockService& service, QString id, QWidget* parent = nullptr);
    ~ResolverDamagedStockScreen() override;

    QCoro::Task<void> _cargarDatos();
    QCoro::Task<void> _guardar();

    // The three lines of the consequences box for a result and a quantity.
    static QStringList lineasResultado(const QString& resultado, double cantidad);

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    const std::optional<damaged_stock_model::DamagedStock>& record() const { return record_; }
    QString resultado() const;
    QLabel* titleLabel() const { return title_; }
    QStackedWidget* pages() const { return pages_; }
    QComboBox* resultadoCombo() const { return resultado_; }
    QFrame* consecuenciasBox() const { return box_; }
    QLabel* consecuenciasText() const { return boxText_; }
    QPlainTextEdit* notasField() const { return notas_; }
    QPushButton* guardarButton() const { return guardar_; }
    QWidget* infoCard() const { return info_; }
    QStringList infoTexts() const;

private:
    void buildInfo();
    void refresh();

    DamagedStockService& service_;
    QString idText_;
    bool loading_ = true;
    bool saving_ = false;
    std::optional<damaged_stock_model::DamagedStock> record_;

    QLabel* title_;
    QStackedWidget* pages_;
    QWidget* info_;
    QVBoxLayout* infoColumn_;
    QComboBox* resultado_;
    FormFieldRow* resultadoRow_;
    QFrame* box_;
    QLabel* boxIcon_;
    QLabel* boxText_;
    QPlainTextEdit* notas_;
    QPushButton* guardar_;
};
