#pragma once

// The category, brand and unit lists and forms: the record kit's list and form
// configured for each record.

#include <optional>

#include "widgets/records/record_members.h"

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

// The server-paged lists: a table from 800 px of content width and cards below it.
using CategoriasScreen = RecordLista<&catalogo_maestros::categoriasLista>;
using MarcasScreen = RecordLista<&catalogo_maestros::marcasLista>;
using UnidadesScreen = RecordLista<&catalogo_maestros::unidadesLista>;
using CrearCategoriaScreen = RecordCrear<&catalogo_maestros::categoriaForm, CatalogoFormScreen>;
using EditarCategoriaScreen = RecordEditar<&catalogo_maestros::categoriaForm, CatalogoFormScreen>;
using CrearMarcaScreen = RecordCrear<&catalogo_maestros::marcaForm, CatalogoFormScreen>;
using EditarMarcaScreen = RecordEditar<&catalogo_maestros::marcaForm, CatalogoFormScreen>;
using CrearUnidadScreen = RecordCrear<&catalogo_maestros::unidadForm, CatalogoFormScreen>;
using EditarUnidadScreen = RecordEditar<&catalogo_maestros::unidadForm, CatalogoFormScreen>;
