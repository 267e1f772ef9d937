#pragma once

// One call of the public sign-up endpoints, on a client and a service of its own that
// live as long as the call, whatever becomes of the screen meanwhile.

#include <memory>
#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "core/http_client.h"
#include "screens/registro/self_registration_screen.h"
#include "services/self_registration_service.h"

template <class T>
struct SignUpCallResult {
    std::optional<T> value;  // none when the call failed
    QString failure;         // the text for the user when it failed
};

// `call` makes the service's task; a failure becomes the wizard's text for it, with
// `fallback` where the failure says nothing.
template <class T, class Call>
QCoro::Task<SignUpCallResult<T>> signUpCall(Call call, QString fallback) {
    std::unique_ptr<HttpClient> client(ApiClient::createPublic());
    SelfRegistrationService service(*client);
    SignUpCallResult<T> result;
    try {
        auto task = call(service);
        result.value = co_await std::move(task);
    } catch (const std::exception& e) {
        result.failure = SelfRegistrationScreen::_requestErrorText(e, fallback);
    } catch (...) {
        result.failure = fallback;
    }
    co_return result;
}
