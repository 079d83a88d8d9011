// A service worker of the remote origin: it records the address of every request it can see,
// and on request posts bodies to the bridge itself: one the bridge would refuse as it parses
// it (an answer there shows that the request reached the bridge), then a replay. It never
// answers a request.
"use strict";
const seen = [];
self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (event) => { seen.push(event.request.url); });
self.addEventListener("message", async (event) => {
  const out = { has_bridge: typeof self.__shell__ !== "undefined", seen: seen.slice() };
  for (const [name, body] of [["reach", "not json"], ["replay", event.data.replay]]) {
    try {
      const response = await fetch("bridge://localhost/invoke", { method: "POST", body });
      out[name] = { status: response.status, text: await response.text() };
    } catch (error) {
      out[name] = { rejected: error.name };
    }
  }
  event.ports[0].postMessage(out);
});
