// The page side of events, run in every frame right after the bridge script.
//
// It offers window.__shell_events__:
//   listen(event, handler, options) -> Promise of a function that stops listening;
//     options.target narrows what is heard to {kind: "Window" | "WebView", label};
//     handler receives {event, id, payload};
//   emit(event, payload) and emitTo(target, event, payload) -> Promise;
//     target is a label (a window) or {kind, label};
//   deliver(message): what the shell calls to hand an event to this page's handlers.
(function () {
  "use strict";
  const shell = window.__shell__;
  if (!shell) return;
  const invoke = shell.invoke;
  const handlers = new Map();
  const random = crypto.getRandomValues.bind(crypto);
  const defer = setTimeout;

  // Random callback ids: a frame cannot hit another frame's handlers by counting.
  function newCallbackId() {
    const words = random(new Uint32Array(2));
    return (words[0] & 0x1fffff) * 0x100000000 + words[1];
  }

  function listen(event, handler, options) {
    if (typeof handler !== "function") return Promise.reject("the handler must be a function");
    const target = options && options.target !== undefined ? toTarget(options.target) : { kind: "Any" };
    const callback = newCallbackId();
    handlers.set(callback, handler);
    return invoke("plugin:event|listen", { event: event, target: target, handler: callback }).then(
      function (eventId) {
        return function unlisten() {
          handlers.delete(callback);
          return invoke("plugin:event|unlisten", { event: event, eventId: eventId });
        };
      },
      function (refusal) {
        handlers.delete(callback);
        throw refusal;
      }
    );
  }

  function toTarget(target) {
    return typeof target === "string" ? { kind: "Window", label: target } : target;
  }

  function emit(event, payload) {
    return invoke("plugin:event|emit", { event: event, payload: payload === undefined ? null : payload });
  }

  function emitTo(target, event, payload) {
    return invoke("plugin:event|emit_to", {
      target: toTarget(target),
      event: event,
      payload: payload === undefined ? null : payload,
    });
  }

  function deliver(message) {
    for (const [id, callback] of message.listeners) {
      const handler = handlers.get(callback);
      if (!handler) continue;
      try {
        handler({ event: message.event, id: id, payload: message.payload });
      } catch (error) {
        // One failing handler must not keep the others from their event.
        defer(function () {
          throw error;
        });
      }
    }
  }

  Object.defineProperty(window, "__shell_events__", {
    value: Object.freeze({ listen: listen, emit: emit, emitTo: emitTo, deliver: deliver }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
