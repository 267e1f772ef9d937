#pragma once

#include <memory>

#include <QTest>

#include "core/api_client.h"
#include "productos_stock/stock_test_support.h"
#include "services/transferencia_inventario_service.h"

// The transfer client on a client of the fake backend ("/api" in front of every path)
// that carries a bearer token as the session's does, with the window, toasts and the
// recording navigator. Addresses built from the API base point at the fake backend.
struct TransferenciasFixture : stock_test::Fixture {
    struct Bearer : RequestInterceptor {
        QCoro::Task<void> onRequest(RequestOptions& options) override {
            options.setHeader("Authorization", "Bearer tok");
            co_return;
        }
    };
    std::unique_ptr<TransferenciaInventarioService> service;
    TransferenciasFixture() {
        client->addInterceptor(std::make_shared<Bearer>());
        ApiClient::setBaseUrl(backend.baseUrl());
        service = std::make_unique<TransferenciaInventarioService>(*client);
    }
    ~TransferenciasFixture() { ApiClient::setBaseUrl(QString()); }
};

