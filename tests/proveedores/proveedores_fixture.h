#pragma once

#include "services/proveedores_service.h"
#include "support/screen_fixture.h"

// The suppliers client with the window; the session holds every supplier key unless a
// test gives its own.
struct ProveedoresFixture : vok::test::ScreenFixture<ProveedoresService> {
    explicit ProveedoresFixture(QSet<QString> keys = {"proveedores.ver", "proveedores.crear", "proveedores.editar"})
        : ScreenFixture(std::move(keys)) {}
};

using vok::test::formParts;
