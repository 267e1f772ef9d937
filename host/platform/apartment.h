#pragma once

namespace vok::host::platform {

// The UI thread needs no COM apartment on Linux; the scope marks where it would be
// entered and left so the start-up order stays readable.
class ApartmentScope {
public:
    ApartmentScope() = default;
    ~ApartmentScope() = default;
    ApartmentScope(const ApartmentScope&) = delete;
    ApartmentScope& operator=(const ApartmentScope&) = delete;
};

}  // namespace vok::host::platform
