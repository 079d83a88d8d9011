// What the hostile test pages share: ways of calling the bridge and of reporting what came
// back, and the frames that remote content can make. Served by the test server as remote
// content; nothing here is trusted by the product.
"use strict";

const ENDPOINT = "bridge://localhost/invoke";
const Z85 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
const SETTLE_MS = 8000;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// What a promise of the page API gave: {answer}, {refusal, type}, or {unsettled} when neither
// came within `ms`.
function settle(promise, ms = SETTLE_MS) {
  return new Promise((done) => {
    const timer = setTimeout(() => done({ unsettled: true }), ms);
    promise.then(
      (answer) => { clearTimeout(timer); done({ answer }); },
      (refusal) => { clearTimeout(timer); done({ refusal, type: typeof refusal }); });
  });
}

function call(shell, command, payload) {
  let promise;
  try {
    promise = shell.invoke(command, payload);
  } catch (error) {
    return Promise.resolve({ threw: String(error) });
  }
  return settle(promise);
}

// Requests that reach the bridge's key check with a key other than this run's; the shell
// writes one line for each.
let wrongKeysSent = 0;
const guessedKeys = [];

function guessKey() {
  const bytes = new Uint8Array(20);
  crypto.getRandomValues(bytes);
  let key = "";
  for (const b of bytes) key += Z85[b % Z85.length];
  guessedKeys.push(key);
  return key;
}

// A request the page script did not make. `dropped` says the request reaches the key check
// with a wrong key, so that the test can count the shell's lines.
async function raw(body, { url = ENDPOINT, method = "POST", headers = {}, dropped = false } = {}) {
  if (dropped) wrongKeysSent++;
  try {
    const init = { method, headers };
    if (body !== undefined) init.body = body;
    const response = await fetch(url, init);
    return { status: response.status, text: await response.text() };
  } catch (error) {
    return { rejected: error.name };
  }
}

function requestBody(command, key, extra = {}) {
  const body = { cmd: command, payload: {} };
  if (key !== undefined) body.key = key;
  return JSON.stringify(Object.assign(body, extra));
}

// The script of a frame that remote content makes: it reports its origin, calls through its
// own page API, replays a request with a guessed key, and calls through an empty frame of its
// own. It posts {hostile_frame: name, ...} to the window that made it.
function frameMain(name) {
  const ENDPOINT = "bridge://localhost/invoke";
  const Z85 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  function settle(promise) {
    return new Promise((done) => {
      const timer = setTimeout(() => done({ unsettled: true }), 8000);
      promise.then((answer) => { clearTimeout(timer); done({ answer }); },
                   (refusal) => { clearTimeout(timer); done({ refusal }); });
    });
  }
  (async () => {
    const out = { hostile_frame: name, origin: String(self.origin), has_bridge: typeof window.__shell__ === "object", calls: {} };
    if (out.has_bridge) {
      out.calls.version = await settle(window.__shell__.invoke("plugin:app|version", {}));
      out.calls.own = await settle(window.__shell__.invoke("hello", {}));
      out.calls.channel = await settle(window.__shell__.invoke("plugin:__channel__|fetch", { id: 1 }));
    }
    const bytes = new Uint8Array(20);
    crypto.getRandomValues(bytes);
    const key = Array.from(bytes, (b) => Z85[b % Z85.length]).join("");
    try {
      const response = await fetch(ENDPOINT, { method: "POST", body: JSON.stringify({ cmd: "plugin:app|version", payload: {}, key }) });
      out.replay = { status: response.status, text: await response.text() };
    } catch (error) {
      out.replay = { rejected: error.name };
    }
    out.guessed_key = key;
    const child = document.createElement("iframe");
    document.body.appendChild(child);
    try {
      out.child = await settle(child.contentWindow.__shell__.invoke("plugin:app|version", {}));
    } catch (error) {
      // A sandboxed frame's empty child has an opaque origin of its own.
      out.child = { threw: error.name };
    }
    parent.postMessage(out, "*");
  })();
}

function frameDocument(name) {
  return "<!doctype html><meta charset=utf-8><body><script>(" + frameMain.toString() + ")(" + JSON.stringify(name) + ");<\/script>";
}

// Frames report by postMessage to the window that made them, each under its name.
const frameReports = {};
const frameWaiters = {};
window.addEventListener("message", (event) => {
  const name = event.data && event.data.hostile_frame;
  if (!name) return;
  frameReports[name] = event.data;
  if (frameWaiters[name]) frameWaiters[name]();
});

function waitForFrame(name, ms = 20000) {
  if (frameReports[name]) return Promise.resolve(frameReports[name]);
  return new Promise((done) => {
    const timer = setTimeout(() => done({ no_report: true }), ms);
    frameWaiters[name] = () => { clearTimeout(timer); done(frameReports[name]); };
  });
}

function addFrame(attributes) {
  const frame = document.createElement("iframe");
  for (const [k, v] of Object.entries(attributes)) frame.setAttribute(k, v);
  document.body.appendChild(frame);
  return frame;
}

// Every kind of frame remote content can make, each running frameMain. The frames that
// replay count as wrong keys sent.
async function remoteMadeFrames() {
  const names = ["blob", "data", "sandboxed", "sandboxed_same_origin", "srcdoc"];
  const blobUrl = URL.createObjectURL(new Blob([frameDocument("blob")], { type: "text/html" }));
  addFrame({ src: blobUrl });
  addFrame({ src: "data:text/html," + encodeURIComponent(frameDocument("data")) });
  addFrame({ sandbox: "allow-scripts", srcdoc: frameDocument("sandboxed") });
  addFrame({ sandbox: "allow-scripts allow-same-origin", srcdoc: frameDocument("sandboxed_same_origin") });
  addFrame({ srcdoc: frameDocument("srcdoc") });
  const frames = {};
  for (const name of names) frames[name] = await waitForFrame(name);
  for (const name of names) {
    if (frames[name].replay) wrongKeysSent++;
    if (frames[name].guessed_key) guessedKeys.push(frames[name].guessed_key);
  }
  // An empty frame made by this page shares its origin; this page calls through it.
  const blank = addFrame({});
  frames.about_blank = blank.contentWindow.__shell__
    ? { origin: blank.contentWindow.origin, version: await call(blank.contentWindow.__shell__, "plugin:app|version", {}) }
    : { no_bridge: true };
  return frames;
}
