#pragma once

// The category, brand and unit lists and forms: the record kit's list and form
// configured for each record.

#include <optional>

#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"

class CategoriasService;
class MarcasService;
class UnidadesService;

// The values a catalogue form hands to its client: the trimmed name, and each optional
// text trimmed or none when nothing is left.
struct CatalogoFormValues {
    QString nombre;
    std::optional<QString> descripcion;
    bool publicadoCatalogo = true;
    std::optional<QString> catalogoSlug;
    std::optional<QString> simbolo;
};

namespace catalogo_maestros {
enum Campo { Descripcion = 1, Catalogo = 2, Simbolo = 4 };  // Catalogo: the switch and the slug
RecordListConfig categoriasLista(CategoriasService& service);
RecordListConfig marcasLista(MarcasService& service);
RecordListConfig unidadesLista(UnidadesService& service);
RecordFormConfig categoriaForm(CategoriasService& service);
RecordFormConfig marcaForm(MarcasService& service);
RecordFormConfig unidadForm(UnidadesService& service);
// The form's values (RecordFormScreen::valores) as the catalogue clients take them.
CatalogoFormValues valoresCatalogo(const Json& valores);
}  // namespace catalogo_maestros

// A server-paged list of catalogue master records: a table from 800 px of content width
// and cards below it.
class CatalogoListScreen : public RecordListScreen {
    Q_OBJECT
public:
    using RecordListScreen::RecordListScreen;
};

// Create or edit one catalogue master record: a required name and the optional fields of
// its kind.
class CatalogoFormScreen : public RecordFormScreen {
    Q_OBJECT
public:
    using RecordFormScreen::RecordFormScreen;

    CatalogoFormValues values() const { return catalogo_maestros::valoresCatalogo(valores()); }
    QLineEdit* nombreEdit() const { return lineEdit("nombre"); }
    FormFieldRow* nombreRow() const { return row("nombre"); }
    QPlainTextEdit* descripcionEdit() const { return textEdit("descripcion"); }
    QCheckBox* catalogoSwitch() const { return toggle("publicado_catalogo"); }
    QLineEdit* slugEdit() const { return lineEdit("catalogo_slug"); }
    QLineEdit* simboloEdit() const { return lineEdit("simbolo"); }
};

class CategoriasScreen : public CatalogoListScreen {
    Q_OBJECT
public:
    CategoriasScreen(CategoriasService& service, const SessionView& session, QWidget* parent = nullptr)
        : CatalogoListScreen(catalogo_maestros::categoriasLista(service), session, parent) {}
};

class MarcasScreen : public CatalogoListScreen {
    Q_OBJECT
public:
    MarcasScreen(MarcasService& service, const SessionView& session, QWidget* parent = nullptr)
        : CatalogoListScreen(catalogo_maestros::marcasLista(service), session, parent) {}
};

class UnidadesScreen : public CatalogoListScreen {
    Q_OBJECT
public:
    UnidadesScreen(UnidadesService& service, const SessionView& session, QWidget* parent = nullptr)
        : CatalogoListScreen(catalogo_maestros::unidadesLista(service), session, parent) {}
};

class CrearCategoriaScreen : public CatalogoFormScreen {
    Q_OBJECT
public:
    explicit CrearCategoriaScreen(CategoriasService& service, QWidget* parent = nullptr)
        : CatalogoFormScreen(catalogo_maestros::categoriaForm(service), std::nullopt, parent) {}
};

class EditarCategoriaScreen : public CatalogoFormScreen {
    Q_OBJECT
public:
    EditarCategoriaScreen(CategoriasService& service, qint64 id, QWidget* parent = nullptr)
        : CatalogoFormScreen(catalogo_maestros::categoriaForm(service), id, parent) {}
};

class CrearMarcaScreen : public CatalogoFormScreen {
    Q_OBJECT
public:
    explicit CrearMarcaScreen(MarcasService& service, QWidget* parent = nullptr)
        : CatalogoFormScreen(catalogo_maestros::marcaForm(service), std::nullopt, parent) {}
};

class EditarMarcaScreen : public CatalogoFormScreen {
    Q_OBJECT
public:
    EditarMarcaScreen(MarcasService& service, qint64 id, QWidget* parent = nullptr)
        : CatalogoFormScreen(catalogo_maestros::marcaForm(service), id, parent) {}
};

class CrearUnidadScreen : public CatalogoFormScreen {
    Q_OBJECT
public:
    explicit CrearUnidadScreen(UnidadesService& service, QWidget* parent = nullptr)
        : CatalogoFormScreen(catalogo_maestros::unidadForm(service), std::nullopt, parent) {}
};

class EditarUnidadScreen : public CatalogoFormScreen {
    Q_OBJECT
public:
    EditarUnidadScreen(UnidadesService& service, qint64 id, QWidget* parent = nullptr)
        : CatalogoFormScreen(catalogo_maestros::unidadForm(service), id, parent) {}
};
