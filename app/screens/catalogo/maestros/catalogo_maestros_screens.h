#pragma once

// The category, brand and unit lists and forms: the one list screen and the one form
// screen configured for each record.

#include "screens/catalogo/maestros/catalogo_form_screen.h"
#include "screens/catalogo/maestros/catalogo_list_screen.h"

class CategoriasService;
class MarcasService;
class UnidadesService;

namespace catalogo_maestros {
CatalogoListConfig categoriasLista(CategoriasService& service);
CatalogoListConfig marcasLista(MarcasService& service);
CatalogoListConfig unidadesLista(UnidadesService& service);
CatalogoFormConfig categoriaForm(CategoriasService& service);
CatalogoFormConfig marcaForm(MarcasService& service);
CatalogoFormConfig unidadForm(UnidadesService& service);
}  // namespace catalogo_maestros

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
