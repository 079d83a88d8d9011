// What the shell answers one request to either of its URI schemes with, decided whole in the
// core: the backend puts it on the engine's response as it is and chooses nothing itself.
//
//   SchemeResponse r = bridge_response(handle_bridge_request(road, raw));
//   // 200, "application/json", {Access-Control-Allow-Origin: *, Cache-Control: no-store}, "\"NURT\""
#pragma once

#include <span>
#include <string>
#include <utility>

#include "shell/assets/literal_text.h"

namespace nurt::shell {

struct ResponseHeader {
  LiteralText name;
  LiteralText value;
};

struct SchemeResponse {
  // `no_answer`: the request is closed at once with an error that carries no text, so the
  // page learns nothing; every other field is then empty.
  enum class Kind { respond, no_answer };
  Kind kind = Kind::no_answer;
  int status = 0;
  LiteralText content_type;  // also sent as the Content-Type header, before `headers`
  std::span<const ResponseHeader> headers;  // constant; sent in this order
  std::string body;  // handed to the engine without a copy

  static SchemeResponse respond(int status, LiteralText content_type, std::span<const ResponseHeader> headers,
                                std::string body) {
    return {Kind::respond, status, content_type, headers, std::move(body)};
  }
  static SchemeResponse none() { return {}; }
};

}  // namespace nurt::shell
