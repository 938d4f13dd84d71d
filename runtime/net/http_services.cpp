// The HTTP layer's transfers as the table the http_* built-ins call.
#include "runtime/data/http_services.h"

#include "runtime/core/owned_table.h"
#include "runtime/net/http.h"

namespace {

const HttpServices NetHttpServices = {
    &::HTTP_Get,
    &::HTTP_Post,
    &::HTTP_Request,
};

}  // namespace

const HttpServices* HttpLayer = &NetHttpServices;

const HttpServices* HttpServices_Install(const HttpServices* services) {
    return OwnedTable_Install(HttpLayer, services, NetHttpServices);
}
