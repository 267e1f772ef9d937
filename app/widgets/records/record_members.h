#pragma once

// The screens of a record kit member, as its routes and tests construct them: the kit's
// list, form or view on the configuration a member's function builds from its service.
// A member that only configures the kit declares its screens in a line each:
//     using BeneficiosScreen = RecordLista<&beneficios_screens::lista>;
//     using CrearBeneficioScreen = RecordCrear<&beneficios_screens::formulario>;
//     using EditarBeneficioScreen = RecordEditar<&beneficios_screens::formulario>;
//     using VerBeneficioScreen = RecordVer<&beneficios_screens::detalle>;
// Its configuration functions take their standard texts from the record's noun
// (record_familias.h). `Base` is a member's own subclass of the kit's screen that takes the same arguments
// (the catalogue forms' accessors). A screen that adds members or is looked up by its
// type (qobject_cast, findChild) is a class of its own, with Q_OBJECT; these add nothing
// to the meta-object, so they are found as the kit's screen they are.

#include <optional>
#include <type_traits>

#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

namespace record_members {
// The service a configuration function takes first: `RecordListConfig lista(XService&)`.
template <class F>
struct ServicioDe;
template <class R, class S, class... A>
struct ServicioDe<R (*)(S&, A...)> {
    using type = S;
};
template <auto Config>
using Servicio = typename ServicioDe<decltype(Config)>::type;
}  // namespace record_members

template <auto Config, class Base = RecordListScreen>
class RecordLista : public Base {
public:
    RecordLista(record_members::Servicio<Config>& service, const SessionView& session, QWidget* parent = nullptr)
        : Base(Config(service), session, parent) {}
};

template <auto Config, class Base = RecordFormScreen>
class RecordCrear : public Base {
public:
    explicit RecordCrear(record_members::Servicio<Config>& service, QWidget* parent = nullptr)
        : Base(Config(service), std::nullopt, parent) {}
};

template <auto Config, class Base = RecordFormScreen>
class RecordEditar : public Base {
public:
    RecordEditar(record_members::Servicio<Config>& service, qint64 id, QWidget* parent = nullptr)
        : Base(Config(service), id, parent) {}
};

// The view's configuration may take the record's id too: `detalle(XService&, qint64)`.
template <auto Config, class Base = RecordViewScreen>
class RecordVer : public Base {
public:
    RecordVer(record_members::Servicio<Config>& service, qint64 id, QWidget* parent = nullptr)
        : Base(configuracion(service, id), id, parent) {}

private:
    static RecordViewConfig configuracion(record_members::Servicio<Config>& service, qint64 id) {
        if constexpr (std::is_invocable_v<decltype(Config), record_members::Servicio<Config>&, qint64>)
            return Config(service, id);
        else
            return Config(service);
    }
};

// A form member's own class (taking its service, the optional id and the parent) as its
// create and edit screens.
template <class Form, class Service>
class RecordFormCrear : public Form {
public:
    explicit RecordFormCrear(Service& service, QWidget* parent = nullptr) : Form(service, std::nullopt, parent) {}
};

template <class Form, class Service>
class RecordFormEditar : public Form {
public:
    RecordFormEditar(Service& service, qint64 id, QWidget* parent = nullptr) : Form(service, id, parent) {}
};
