#pragma once

// "/productos/ver/:id": the read-only page of one product with its facts, stock per
// branch, recipe, the actions that start from a product and its printable labels.

#include <optional>

#include <QByteArray>
#include <QBuffer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class EmpresaService;
class ProductosService;

class VerProductoScreen : public QWidget {
    Q_OBJECT
public:
    using Query = QList<QPair<QString, QString>>;

    // `query` is the route's query (the list's filters), kept only for the way back.
    VerProductoScreen(ProductosService& service, EmpresaService& empresa, qint64 productoId, Query query = {},
                      QWidget* parent = nullptr);
    ~VerProductoScreen() override;

    struct State {
        bool loading = true;             // the first load has not finished
        std::optional<Json> producto;    // the product record
        Json receta = Json::array();     // `ingredientes` of the reply
        Json stocks = Json::array();     // `stocks_por_sucursal` of the reply
        Json sucursales = Json::array(); // the lookup tables' branches, for the transfer
        QString logoUrl;                 // the company's ticket logo, empty when none
        QString error;                   // the failed first read's text (not a missing product)
        bool transfiriendo = false;
        bool imprimiendo = false;
    };
    const State& state() const { return state_; }
    qint64 productoId() const { return productoId_; }

    // Reads the product, the company's logo and the branches; never fails to its caller.
    QCoro::Task<void> cargar();
    // Builds the labels with the typed count and opens the print dialog.
    QCoro::Task<void> imprimirEtiqueta();
    QCoro::Task<void> transferir();

    QString caminoDeVuelta() const;
    int cantidadEtiquetas() const;

    // Widgets, for keyboard shortcuts and tests.
    QToolButton* atrasButton() const { return atras_; }
    QPushButton* duplicarButton() const { return duplicar_; }
    QPushButton* imprimirBarraButton() const { return imprimirBarra_; }
    QPushButton* transferirButton() const { return transferir_; }
    QPushButton* verVentasButton() const { return verVentas_; }
    QPushButton* verMovimientosButton() const { return verMovimientos_; }
    QPushButton* imprimirEtiquetaButton() const { return imprimirBloque_; }
    QPushButton* volverButton() const { return volver_; }
    QLineEdit* cantidadEdit() const { return cantidad_; }
    QLabel* nombreLabel() const { return nombre_; }
    QLabel* descripcionLabel() const { return descripcion_; }
    QLabel* mensajeLabel() const { return mensaje_; }
    QWidget* failedPage() const { return fallo_; }
    QLabel* fotoLabel() const;
    QLabel* avisoEtiquetaLabel() const { return avisoEtiqueta_; }
    QWidget* stockCard() const { return stockCard_; }
    QWidget* recetaCard() const { return recetaCard_; }
    QLabel* vistaPrevia() const { return vistaPrevia_; }  // the label page as the printer gets it
    QLabel* paginasVistaLabel() const { return paginasVista_; }
    QPdfDocument* documentoVistaPrevia() const { return documento_; }
    // The value shown in the fact row of a label, empty for an unknown label.
    QString valorFila(const QString& etiqueta) const;
    bool contenidoVisible() const;

signals:
    void cargaTerminada();         // after each load, whether or not it found the product
    void vistaPreviaActualizada();  // the preview holds a new document
    void fotoMostrada();           // the picture (or the placeholder) is in place

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void render();
    void mostrarNuevosDatos();  // the picture and the label preview of a freshly read product
    void renderStock();
    void renderReceta();
    void actualizarBotones();
    void irA(const QString& location);
    QCoro::Task<void> refrescarVistaPrevia();

    ProductosService& service_;
    EmpresaService& empresa_;
    const qint64 productoId_;
    const Query query_;
    State state_;
    int cargaGen_ = 0;
    int vistaGen_ = 0;
    QString fotoUrl_;  // the picture's address last loaded ("" for the placeholder)

    QToolButton* atras_ = nullptr;
    QPushButton* duplicar_ = nullptr;
    QPushButton* imprimirBarra_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* cargando_ = nullptr;
    QLabel* mensaje_ = nullptr;
    QWidget* fallo_ = nullptr;
    QLabel* falloTexto_ = nullptr;
    QWidget* contenido_ = nullptr;
    RemotePhoto* foto_ = nullptr;
    QLabel* nombre_ = nullptr;
    QLabel* descripcion_ = nullptr;
    QHash<QString, QLabel*> filas_;
    QPushButton* transferir_ = nullptr;
    QBoxLayout* verLayout_ = nullptr;
    QPushButton* verVentas_ = nullptr;
    QPushButton* verMovimientos_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QPushButton* imprimirBloque_ = nullptr;
    QLabel* vistaPrevia_ = nullptr;
    QLabel* paginasVista_ = nullptr;
    QPdfDocument* documento_ = nullptr;
    QLabel* avisoEtiqueta_ = nullptr;
    QByteArray vistaBytes_;
    QBuffer vistaBuffer_;
    QWidget* stockCard_ = nullptr;
    QVBoxLayout* stockLineas_ = nullptr;
    QWidget* recetaCard_ = nullptr;
    QVBoxLayout* recetaLineas_ = nullptr;
    QPushButton* volver_ = nullptr;
};
