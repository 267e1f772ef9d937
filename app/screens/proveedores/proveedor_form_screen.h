#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class MultipartForm;
class ProveedoresService;

// The supplier form, one for both modes. A new supplier sends its name, category and
// the optional fields that are filled in; an edit loads the supplier first and sends all
// six fields, trimmed, so that a cleared field is cleared on the backend. "Guardar" of an
// edit stays off until a supplier has loaded: an edit of a supplier never seen would
// erase its stored fields.
class ProveedorFormScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool busy = false;     // saving; in the edit form also loading
        bool cargado = false;  // the edit form's supplier arrived
        QString error;         // the edit form's failed read, told with "Reintentar"
        QString categoria = QStringLiteral("Productos");
    };
    // What the form sends, in order: name, category, RTN, phone, e-mail, address.
    struct Valores {
        QString nombre, categoria, rtn, telefono, email, direccion;
    };

    // The supplier categories, in the order offered.
    static const QStringList& categorias();
    // Create (`todos` false): the trimmed name and the category, then each trimmed
    // optional field only when not blank. Edit: all six trimmed, even empty.
    static MultipartForm formulario(const Valores& valores, bool todos);

    ~ProveedorFormScreen() override;

    QCoro::Task<void> _guardar();
    QCoro::Task<void> _cargar();

    const State& state() const { return state_; }
    bool isEdit() const { return id_.has_value(); }
    Valores valores() const;
    QLineEdit* nombreField() const { return nombre_; }
    QComboBox* categoriaField() const { return categoria_; }
    QLineEdit* rtnField() const { return rtn_; }
    QLineEdit* telefonoField() const { return telefono_; }
    QLineEdit* emailField() const { return email_; }
    QPlainTextEdit* direccionField() const { return direccion_; }
    FormFieldRow* nombreRow() const { return nombreRow_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* volverButton() const { return volver_; }
    QToolButton* backButton() const { return back_; }
    QWidget* loadingPage() const { return loadingPage_; }
    QWidget* currentPage() const;

protected:
    ProveedorFormScreen(ProveedoresService& service, std::optional<qint64> id, QWidget* parent);

private:
    void refresh();

    ProveedoresService& service_;
    std::optional<qint64> id_;
    State state_;
    QToolButton* back_;
    QStackedWidget* stack_;
    QWidget* loadingPage_;
    QWidget* formPage_;
    QWidget* failedPage_;
    class QLabel* failedText_;
    QLineEdit* nombre_;
    QComboBox* categoria_;
    QLineEdit* rtn_;
    QLineEdit* telefono_;
    QLineEdit* email_;
    QPlainTextEdit* direccion_;
    FormFieldRow* nombreRow_;
    QPushButton* guardar_;
    QPushButton* volver_;
};

class CrearProveedorScreen : public ProveedorFormScreen {
    Q_OBJECT
public:
    explicit CrearProveedorScreen(ProveedoresService& service, QWidget* parent = nullptr);
};

class EditarProveedorScreen : public ProveedorFormScreen {
    Q_OBJECT
public:
    EditarProveedorScreen(ProveedoresService& service, qint64 id, QWidget* parent = nullptr);
};
