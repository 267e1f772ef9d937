#pragma once

// The attribute section of the product forms. It keeps no state of its own: it shows
// the rows it is given and reports each change; the form changes its rows and builds
// the editor anew.

#include <functional>
#include <optional>
#include <vector>

#include <QList>
#include <QStringList>
#include <QWidget>

#include "core/qt_fwd.h"
#include "screens/productos/formulario/producto_form_state.h"
#include "widgets/searchable_select_field.h"

class ProductoAtributosEditor : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(int, std::optional<qint64>)> onAtributoChanged;
        std::function<void(int, const QString&)> onNombreChanged;
        std::function<void(int, const QString&)> onValorChanged;
        std::function<void(int)> onEliminar;
        std::function<void()> onAgregar;
        std::function<void(const QString&)> onSugerido;
    };

    ProductoAtributosEditor(const Json& atributosDisponibles, const QStringList& atributosSugeridos,
                            const std::vector<productos_form::AtributoFila>& filas, Handlers handlers,
                            QWidget* parent = nullptr);

    static QList<SearchableSelectOption> opciones(const Json& atributosDisponibles);
    static QString selectedLabel(const productos_form::AtributoFila& fila, const Json& atributosDisponibles);
    // The identity of a row's picker: it is built anew when any part changes.
    static QString pickerKey(int index, const productos_form::AtributoFila& fila, const Json& atributosDisponibles);

    struct Card {
        QWidget* card = nullptr;
        QBoxLayout* layout = nullptr;
        SearchableSelectField* picker = nullptr;
        QLineEdit* nombre = nullptr;
        QLineEdit* valor = nullptr;
        QToolButton* eliminar = nullptr;
    };
    const std::vector<Card>& cards() const { return cards_; }
    QList<QPushButton*> chips() const { return chips_; }
    QPushButton* agregarButton() const { return agregar_; }
    bool wideLayout() const { return wide_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth(int width);

    Handlers handlers_;
    std::vector<Card> cards_;
    QList<QPushButton*> chips_;
    QPushButton* agregar_ = nullptr;
    bool wide_ = false;
};
