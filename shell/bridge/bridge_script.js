// The page side of the command bridge, added to every frame of every page at document start.
//
// It offers window.__shell__.invoke(command, payload), which returns a promise: resolved with
// the command's answer, or rejected with the shell's refusal text as a string. The shell
// completes this function expression with a call that passes this run's invoke key.
(function (invokeKey) {
  "use strict";

  // Taken before any page script runs, so a page that replaces them later does not change
  // how its own requests travel.
  const send = window.fetch.bind(window);
  const toJson = JSON.stringify;
  const fromJson = JSON.parse;
  const PromiseType = Promise;
  const endpoint = "bridge://localhost/invoke";

  // The records that hold the key have no prototype: JSON.stringify would otherwise call a
  // toJSON that the page put on Object.prototype with the request as `this`, and fetch reads
  // the members of its init record through getters the page may have put there, with the
  // record and its body as `this`.
  function invoke(command, payload) {
    return new PromiseType(function (resolve, reject) {
      let body;
      try {
        body = toJson({ __proto__: null, cmd: command, payload: payload === undefined ? {} : payload, key: invokeKey });
      } catch (error) {
        reject(String(error));
        return;
      }
      send(endpoint, {
        __proto__: null,
        method: "POST",
        headers: { __proto__: null, "Content-Type": "application/json" },
        body: body,
        credentials: "omit",
        cache: "no-store",
      }).then(
        function (response) {
          return response.text().then(function (text) {
            if (!response.ok) {
              reject(text);
              return;
            }
            try {
              resolve(fromJson(text));
            } catch (error) {
              reject(String(error));
            }
          });
        },
        function () {
          // The shell closed the request without an answer: it refused to talk to this caller,
          // so the promise stays unsettled on purpose.
        }
      );
    });
  }

  Object.defineProperty(window, "__shell__", {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})
