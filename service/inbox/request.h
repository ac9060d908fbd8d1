// What every inbox operation does with its one request.
#pragma once

#include <string>
#include <string_view>

#include "service/client.h"

namespace pelaso::service::inbox {

// Sends the request and returns payload.data as raw JSON text, "null" without one.
std::string dataOf(Client& client, std::string_view method, std::string_view path,
                   const Query& query, const BodyFn& body = {});

// Sends the request; only success or the error counts.
void sendOnly(Client& client, std::string_view method, std::string_view path, const Query& query,
              const BodyFn& body = {});

}  // namespace pelaso::service::inbox
