#pragma once

// Public face of the customers: the sale screens and the expense form pick customers through it.

// The customer search dialog: a search field over a model/view list of customers that
// filters on every keystroke, shows "Sin resultados" when nothing passes, and ends with
// the chosen row. The sale screens open it as "Seleccionar cliente"; other forms
// configure its title, hint, list height and focus, and may hand it the rows after it
// has opened (a list loaded by the dialog's caller).

#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"
#include "widgets/widgets_fwd.h"

// One customer as the list shows and searches it.
struct ClienteBusquedaFila {
    QString titulo;
    QString subtitulo;    // empty: no subtitle
    QStringList claves;   // the texts the search looks into, already lower-cased
};

// "RTN: " and the trimmed tax id when that is not empty, else "Tel: " and the trimmed
// phone when that is not empty, else empty.
QString clienteSubtitulo(const QString& rtn, const QString& telefono);

// The rows, filtered: every row passes an empty query (blanks removed, lower-cased);
// otherwise a row passes when one of its keys contains the query. Order is kept.
class ClienteBusquedaModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { SubtituloRole = Qt::UserRole + 1 };

    explicit ClienteBusquedaModel(QObject* parent = nullptr);

    void setFilas(std::vector<ClienteBusquedaFila> filas);
    void setFiltro(const QString& texto);
    const std::vector<ClienteBusquedaFila>& filas() const { return filas_; }
    // The index in the rows handed in of a listed row (-1 when out of range).
    int filaOrigen(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void filtrar();

    std::vector<ClienteBusquedaFila> filas_;
    std::vector<int> visibles_;
    QString query_;
};

struct ClienteBusquedaConfig {
    QString titulo = QStringLiteral("Seleccionar cliente");
    QString hint = QStringLiteral("Nombre / RTN / teléfono...");
    int ancho = 500;
    int altoMaximoLista = 300;
    bool focoEnBusqueda = false;
};

class ClienteBusquedaDialog : public EndingDialog {
    Q_OBJECT
public:
    ClienteBusquedaDialog(const ClienteBusquedaConfig& config, std::vector<ClienteBusquedaFila> filas,
                             QWidget* parent);
    ~ClienteBusquedaDialog() override;

    // Opens the dialog window-modal over `parent` and gives the index of the chosen row in
    // `filas`, or none when it was closed or dismissed (or destroyed with its parent).
    static QCoro::Task<std::optional<int>> ask(QWidget* parent, ClienteBusquedaConfig config,
                                               std::vector<ClienteBusquedaFila> filas);
    // The same for a dialog built by the caller (which may set its rows later); the dialog
    // is deleted once it has ended.
    static QCoro::Task<std::optional<int>> run(QPointer<ClienteBusquedaDialog> dialog);

    // Replaces the rows; the search text stays and filters them (and a failure told by
    // setFallo goes).
    void setFilas(std::vector<ClienteBusquedaFila> filas);
    // The caller's read of the rows failed: told in place of the list with "Reintentar"
    // (falloBar()'s retryRequested), never as "Sin resultados".
    void setFallo(const QString& texto);
    RetryBar* falloBar() const { return fallo_; }
    // Chooses a listed row (as tapping it does) and closes the dialog.
    void elegir(int row);

    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    QLabel* emptyLabel() const { return empty_; }
    QPushButton* closeButton() const { return close_; }
    ClienteBusquedaModel* model() const { return model_; }
    std::optional<int> result() const { return result_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ajustarAlto();

    ClienteBusquedaConfig config_;
    ClienteBusquedaModel* model_;
    QLineEdit* search_;
    QStackedWidget* stack_;
    QListView* list_;
    QLabel* empty_;
    QPushButton* close_;
    RetryBar* fallo_;
    std::optional<int> result_;
};
