/*
 * Holds the one AppServices object, made when instance() is first called.
 */
#include "app_services.h"

AppServices& AppServices::instance() {
    static AppServices services;
    return services;
}
