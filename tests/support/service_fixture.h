#pragma once

#include <memory>

#include "core/http_client.h"
#include "support/backend/fake_backend.h"

namespace vok::test {

// A service over a plain client of the fake backend, without the session interceptor:
// paths arrive exactly as the service writes them.
template <class Service>
struct ServiceFixture {
    FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<Service> service;
    ServiceFixture() {
        backend.start();
        backend.setApiPrefix(QString());
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<Service>(*http);
    }
};

}  // namespace vok::test
