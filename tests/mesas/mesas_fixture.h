#pragma once

#include "services/mesas_service.h"
#include "support/screen_fixture.h"

// The tables client with the window; the session holds every tables key unless a test
// gives its own.
struct MesasFixture : vok::test::ScreenFixture<MesasService> {
    explicit MesasFixture(QSet<QString> keys = {"mesas.ver", "mesas.crear", "mesas.editar"})
        : ScreenFixture(std::move(keys)) {}
};

using vok::test::formParts;
