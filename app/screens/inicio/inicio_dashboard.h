#pragma once

// The administrator's dashboard on the home page: the rules that turn a summary into what
// is shown (pure functions, tested as a table), the period header, the summary strip, the
// error panel and the body that holds the charts and rankings.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <vector>

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/qt_fwd.h"
#include "models/dashboard_model.h"
#include "screens/inicio/inicio_tiles.h"

class InicioGridLayout;

namespace inicio_dashboard {

inline constexpr int kRankingRows = 10;

// The dashboard's colours: sales and the rankings' header, income, expenses.
inline const QColor kVioleta(0x7E, 0x57, 0xC2);
inline const QColor kVerde(0x2E, 0x7D, 0x32);
inline const QColor kRojo(0xC6, 0x28, 0x28);

// "L. " and the money pattern.
QString dinero(double value);

// The failed load's text: for an HTTP failure "No se pudo cargar el dashboard (HTTP <status
// or "sin status">)." and, when the reply had a body, a line "Respuesta: " with its text
// (JSON in compact form) cut at 500 characters; for anything else "No se pudo cargar el
// dashboard: " and the failure's description.
QString errorTexto(const std::exception_ptr& error);

// The five metrics of the strip. Without a summary income and expenses count as 0 and
// there is no top; after a failed load (`fallido`) the amounts read "-" instead of zeros.
QList<InicioMetric> metricas(const dashboard_model::DashboardResumen* resumen, bool fallido);

// The bottom labels of the sales bars: every `step`-th bar and the last, the step being
// ceil(n / 4) compact or ceil(n / 6) otherwise, held in 1..999.
int pasoEtiquetas(int puntos, bool compact);
bool llevaEtiqueta(int index, int puntos, bool compact);

// The left axis' tick values from 0 to at least `maximo`, four even steps of a round size.
QList<double> ticksEje(double maximo);

// The pie's two slice titles, round(x ÷ (I + E) × 100) + "%"; none when I + E <= 0.
std::optional<QStringList> titulosPie(double ingresos, double egresos);

// The first rows of a ranking, in the order received.
template <class T>
std::vector<T> primeras(const std::vector<T>& rows) {
    return std::vector<T>(rows.begin(), rows.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(rows.size()), kRankingRows));
}

}  // namespace inicio_dashboard

// A white card with a soft shadow: a title, a grey line 4 below it and the content 12 below.
class InicioDashboardCard : public QFrame {
    Q_OBJECT
public:
    InicioDashboardCard(const QString& title, const QString& line, bool compact, int titleSize,
                        QWidget* parent = nullptr);
    QVBoxLayout* content() const { return content_; }
    QLabel* titleLabel() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QVBoxLayout* content_;
};

// Two widgets side by side at equal widths from a breakpoint of its own width, else the
// first above the second; `gap` apart either way.
class InicioPairRow : public QWidget {
    Q_OBJECT
public:
    InicioPairRow(QWidget* first, QWidget* second, int breakpoint, int gap, QWidget* parent = nullptr);
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);
    QBoxLayout* row_;
    int breakpoint_;
};

// "Rendimiento del negocio", its line, the range button and "Actualizar": one row from
// 760 px of inner width, else the title above the two buttons stacked at full width.
class InicioDashboardHeader : public QFrame {
    Q_OBJECT
public:
    explicit InicioDashboardHeader(QWidget* parent = nullptr);
    void setPeriodo(const QString& text);
    void setSizes(bool compact, int titleSize);
    QPushButton* rangeButton() const { return range_; }
    QPushButton* refreshButton() const { return refresh_; }
    bool oneRow() const { return oneRow_; }

signals:
    void rangePressed();
    void refreshPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void arrange();
    QBoxLayout* row_;
    QBoxLayout* buttons_;
    QLabel* title_;
    QPushButton* range_;
    QPushButton* refresh_;
    bool oneRow_ = true;
};

// The bar "Cargando resumen ejecutivo del dashboard..." while the first load runs, else
// the five metric cards in 5 / 2 / 1 columns.
class InicioSummaryStrip : public QWidget {
    Q_OBJECT
public:
    explicit InicioSummaryStrip(QWidget* parent = nullptr);
    void mostrar(const dashboard_model::DashboardResumen* resumen, bool cargando, bool fallido);
    QList<InicioMetricCard*> cards() const { return cards_; }
    QWidget* loadingBar() const { return loading_; }
    InicioGridLayout* grid() const { return grid_; }

private:
    QWidget* loading_;
    QWidget* cardsHolder_;
    InicioGridLayout* grid_;
    QList<InicioMetricCard*> cards_;
};

// The failed load: the error text after a red icon and "Reintentar dashboard".
class InicioDashboardErrorPanel : public QFrame {
    Q_OBJECT
public:
    InicioDashboardErrorPanel(const QString& text, bool compact, QWidget* parent = nullptr);
    QLabel* textLabel() const { return text_; }
    QPushButton* retryButton() const { return retry_; }

signals:
    void retryPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_;
    QPushButton* retry_;
};

// What stands below the header: a progress indicator while loading, the error panel
// after a failure, else the analytics row (sales bars, income against expenses) and the
// rankings row. Built anew only when what it shows changed.
class InicioDashboardBody : public QWidget {
    Q_OBJECT
public:
    explicit InicioDashboardBody(QWidget* parent = nullptr);
    // `revision` names the state shown: the same revision and class build nothing.
    void mostrar(int revision, const dashboard_model::DashboardResumen* resumen, bool cargando,
                 const std::optional<QString>& error, bool compact, int titleSize);
    // The gap between the analytics row and the rankings row.
    void setRowGap(int gap);

    QProgressBar* loadingBar() const { return loading_; }
    InicioDashboardErrorPanel* errorPanel() const { return error_; }
    InicioPairRow* analytics() const { return analytics_; }
    InicioPairRow* rankings() const { return rankings_; }

signals:
    void retryPressed();

private:
    void clear();
    QVBoxLayout* col_;
    int shownRevision_ = -1;
    bool shownCompact_ = false;
    QProgressBar* loading_ = nullptr;
    InicioDashboardErrorPanel* error_ = nullptr;
    InicioPairRow* analytics_ = nullptr;
    InicioPairRow* rankings_ = nullptr;
};
