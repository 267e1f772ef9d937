#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "services/clientes_service.h"
#include "widgets/widgets_fwd.h"

class ImageService;

// The one customer form behind "Nuevo Cliente" and "Editar Cliente": the customer's data
// and the default address (side by side from 900 px of form width), the country →
// department → city cascade, the photo and, when editing, credit, balance and its history.
class ClienteFormScreen : public QWidget {
    Q_OBJECT
public:
    enum class Modo { Crear, Editar };
    static constexpr int kDosColumnas = 900;
    static constexpr int kBotonesCentrados = 800;

    struct State {
        QString tipoDni = QStringLiteral("DNI");
        QString tipoCliente;  // what its combo shows; in an edit, a stored type it does not list
        QByteArray fotoBytes;
        QString fotoNombre;
        QString fotoGuardada;  // the record's `foto`
        Json paises = Json::array();
        Json departamentos = Json::array();
        Json ciudades = Json::array();
        std::optional<qint64> pais;
        std::optional<qint64> departamento;
        std::optional<qint64> ciudad;
        bool busy = false;
        bool registroCargado = false;  // edit: the record was read
        QString loadError;             // edit: the record's failed read, told with "Reintentar"
        bool paisesLeidos = false;     // the countries arrived; until then the form cannot save
        QSet<QString> conValorPrevio;
        // Edit: the credit, balance and points texts as loaded, to tell which the user changed.
        QHash<QString, QString> cifrasLeidas;
    };

    ~ClienteFormScreen() override;

    const State& state() const { return state_; }
    Modo modo() const { return modo_; }
    bool edicion() const { return modo_ == Modo::Editar; }

    QCoro::Task<void> cargarPaises();
    QCoro::Task<void> cargarTodo();
    QCoro::Task<void> onPaisSeleccionado(std::optional<qint64> id);
    QCoro::Task<void> onDeptoSeleccionado(std::optional<qint64> id);
    void onCiudadSeleccionada(std::optional<qint64> id);
    QCoro::Task<void> pickFoto();
    QCoro::Task<void> guardar();
    QCoro::Task<void> abrirHistorialSaldo();
    QCoro::Task<void> verFoto();
    // The form as it would be sent now.
    ClienteFormDatos datos() const;
    bool validar();
    bool dosColumnas() const;

    QLabel* titleLabel() const { return title_; }
    QToolButton* verFotoAction() const { return verFoto_; }
    QLineEdit* nombreEdit() const { return nombre_; }
    QLineEdit* dniEdit() const { return dni_; }
    SearchableSelectField* tipoDniField() const { return tipoDni_; }
    QLineEdit* emailEdit() const { return email_; }
    QLineEdit* telefonoEdit() const { return telefono_; }
    SearchableSelectField* tipoClienteField() const { return tipoCliente_; }
    QCheckBox* mayoristaCheck() const { return mayorista_; }
    QLineEdit* rtnEdit() const { return rtn_; }
    QLineEdit* puntosEdit() const { return puntos_; }
    QLineEdit* creditoEdit() const { return credito_; }
    QLineEdit* saldoEdit() const { return saldo_; }
    FormFieldRow* puntosRow() const { return puntosRow_; }
    FormFieldRow* creditoRow() const { return creditoRow_; }
    FormFieldRow* saldoRow() const { return saldoRow_; }
    FormFieldRow* nombreRow() const { return nombreRow_; }
    FormFieldRow* direccionRow() const { return direccionRow_; }
    QPushButton* historialButton() const { return historial_; }
    QPushButton* fotoButton() const { return foto_; }
    QLabel* previewLabel() const;
    QProgressBar* previewProgress() const;
    QPlainTextEdit* direccionEdit() const { return direccion_; }
    SearchableSelectField* paisField() const { return pais_; }
    SearchableSelectField* departamentoField() const { return depto_; }
    SearchableSelectField* ciudadField() const { return ciudad_; }
    QPushButton* volverButton() const { return volver_; }
    QPushButton* guardarButton() const { return guardar_; }
    // A failed address lookup, told under the address fields; "Reintentar" reads it again.
    RetryBar* direccionRetryBar() const { return geoFallo_; }
    // The edit form's failed record read.
    QWidget* failedPage() const { return failedPage_; }
    bool showsBusy() const;
    QString previewUrl() const;
    bool previewIsPlaceholder() const;

signals:
    void loaded();        // the opening load ended, success or not
    void lookupDone();    // a department or city list was shown
    void saveEnded();     // a save ended (sent or refused)
    void previewShown();

protected:
    ClienteFormScreen(Modo modo, ClientesService& service, qint64 id, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void refresh();
    void layoutForm();
    void llenar(const Json& cliente);
    void mostrarLista(SearchableSelectField* field, const Json& list, const QString& sinNombre,
                      std::optional<qint64> value);
    QCoro::Task<void> cargarPreviewGuardada();
    // The edit form's address lists: the countries unless read, then the departments and
    // cities of the stored address.
    QCoro::Task<void> cargarDireccion();
    // An address lookup failed: told on its bar (and a toast); `reintento` reads it again.
    void geoFallido(const QString& texto, std::function<void()> reintento);
    void geoCargado();

    const Modo modo_;
    ClientesService& service_;
    const qint64 id_;
    std::unique_ptr<ImageService> images_;
    State state_;
    int cascadaGen_ = 0;  // the latest country/department choice
    bool saving_ = false;

    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* verFoto_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* form_ = nullptr;
    QBoxLayout* partes_ = nullptr;
    QBoxLayout* botones_ = nullptr;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* dni_ = nullptr;
    SearchableSelectField* tipoDni_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* telefono_ = nullptr;
    SearchableSelectField* tipoCliente_ = nullptr;
    QCheckBox* mayorista_ = nullptr;
    QLineEdit* rtn_ = nullptr;
    QLineEdit* puntos_ = nullptr;
    QLineEdit* credito_ = nullptr;
    QLineEdit* saldo_ = nullptr;
    FormFieldRow* nombreRow_ = nullptr;
    FormFieldRow* puntosRow_ = nullptr;
    FormFieldRow* creditoRow_ = nullptr;
    FormFieldRow* saldoRow_ = nullptr;
    FormFieldRow* direccionRow_ = nullptr;
    QPushButton* historial_ = nullptr;
    QPushButton* foto_ = nullptr;
    RemotePhoto* preview_ = nullptr;
    QPlainTextEdit* direccion_ = nullptr;
    SearchableSelectField* pais_ = nullptr;
    SearchableSelectField* depto_ = nullptr;
    SearchableSelectField* ciudad_ = nullptr;
    QPushButton* volver_ = nullptr;
    QPushButton* guardar_ = nullptr;
    RetryBar* geoFallo_ = nullptr;
    std::function<void()> geoReintento_;
    QWidget* failedPage_ = nullptr;
    QLabel* failedText_ = nullptr;
};

// "/clientes/nuevo".
class CrearClienteScreen : public ClienteFormScreen {
    Q_OBJECT
public:
    explicit CrearClienteScreen(ClientesService& service, QWidget* parent = nullptr);
};

// "/clientes/editar/:id".
class EditarClienteScreen : public ClienteFormScreen {
    Q_OBJECT
public:
    EditarClienteScreen(ClientesService& service, qint64 id, QWidget* parent = nullptr);
};
