// mock_host.js — a stand-in for the web app that hosts moonforge, for tests and trying out.
//
// Takes the game's match messages (StartMatch, AddGold with an amount, EndMatch), records
// them in moonforgeHost.received and answers as a host would, one reply each, a moment later:
// OnMatchStarted with a small JSON text, OnMatchSynced and OnMatchEnded with the balance.
//
// With "telegram" in the page's query it also fakes Telegram's mini-app object
// (window.Telegram.WebApp): every call the page makes is recorded in moonforgeHost.telegramCalls
// as [name, ...arguments] (callbacks left out). moonforgeHost.telegramInsets(safe, content,
// height) changes the safe areas and the viewport height and sends the app's change events, as
// Telegram does; telegramEvent(name) sends an event ("activated", "deactivated"),
// telegramTheme(params) a new theme, telegramBack() a press of the back button. Its cloud
// storage lives in moonforgeHost.cloud (seeded from window.mockCloud) and fails every call
// while moonforgeHost.cloudReachable is false (from the start with window.mockCloudUnreachable).
"use strict";

window.moonforgeHost = {
  received: [],
  balance: 0,
  telegramCalls: [],
  onGameMessage(method, argument) {
    this.received.push([method, argument]);
    const reply = (name, text) => setTimeout(() => window.moonforge.hostReply(name, text), 0);
    if (method === "StartMatch") {
      reply("OnMatchStarted", JSON.stringify({ match: this.received.length, mock: true }));
    } else if (method === "AddGold") {
      this.balance += Number.parseInt(argument, 10) || 0;
      reply("OnMatchSynced", String(this.balance));
    } else if (method === "EndMatch") {
      reply("OnMatchEnded", String(this.balance));
    }
  },
};

if (new URLSearchParams(location.search).has("telegram")) {
  const host = window.moonforgeHost;
  const handlers = {};
  const record = (name) => (...args) => {
    host.telegramCalls.push([name, ...args.filter((a) => typeof a !== "function")]);
  };
  // Telegram's cloud storage, in memory: its key and value limits are checked as Telegram
  // checks them. A test may seed it (window.mockCloud, before this script runs) or make it
  // unreachable (window.mockCloudUnreachable, or host.cloudReachable = false later).
  host.cloud = { ...(window.mockCloud || {}) };
  host.cloudReachable = !window.mockCloudUnreachable;
  const KEY = /^[A-Za-z0-9_-]{1,128}$/;
  const later = (fn) => setTimeout(fn, 0);
  const cloudCall = (name, work) => (...args) => {
    const done = typeof args.at(-1) === "function" ? args.at(-1) : () => {};
    record("CloudStorage." + name)(...args);
    later(() => {
      if (!host.cloudReachable) return done("UNREACHABLE");
      const [error, value] = work(...args);
      done(error, value);
    });
  };
  const backHandlers = [];
  const app = {
    version: "8.0",
    platform: "mock",
    themeParams: { bg_color: "#17212b", text_color: "#f5f5f5" },
    viewportHeight: window.innerHeight,
    viewportStableHeight: window.innerHeight,
    safeAreaInset: { top: 0, right: 0, bottom: 0, left: 0 },
    contentSafeAreaInset: { top: 0, right: 0, bottom: 0, left: 0 },
    isVersionAtLeast(v) {
      const [a, b] = [app.version, String(v)].map((x) => x.split(".").map(Number));
      return a[0] > b[0] || (a[0] === b[0] && (a[1] || 0) >= (b[1] || 0));
    },
    ready: record("ready"),
    expand: record("expand"),
    disableVerticalSwipes: record("disableVerticalSwipes"),
    enableClosingConfirmation: record("enableClosingConfirmation"),
    disableClosingConfirmation: record("disableClosingConfirmation"),
    openLink: record("openLink"),
    setHeaderColor: record("setHeaderColor"),
    setBackgroundColor: record("setBackgroundColor"),
    requestFullscreen: record("requestFullscreen"),
    lockOrientation: record("lockOrientation"),
    onEvent(name, fn) {
      host.telegramCalls.push(["onEvent", name]);
      (handlers[name] = handlers[name] || []).push(fn);
    },
    BackButton: {
      isVisible: false,
      show() { record("BackButton.show")(); app.BackButton.isVisible = true; },
      hide() { record("BackButton.hide")(); app.BackButton.isVisible = false; },
      onClick(fn) { record("BackButton.onClick")(); backHandlers.push(fn); },
    },
    HapticFeedback: {
      impactOccurred: record("HapticFeedback.impactOccurred"),
      notificationOccurred: record("HapticFeedback.notificationOccurred"),
    },
    CloudStorage: {
      setItem: cloudCall("setItem", (key, value) => {
        if (!KEY.test(key)) return ["KEY_INVALID"];
        if (String(value).length > 4096) return ["VALUE_TOO_LONG"];
        host.cloud[key] = String(value);
        return [null, true];
      }),
      getItem: cloudCall("getItem", (key) => [null, host.cloud[key] ?? ""]),
      getItems: cloudCall("getItems", (keys) =>
        [null, Object.fromEntries(keys.map((k) => [k, host.cloud[k] ?? ""]))]),
      removeItem: cloudCall("removeItem", (key) => {
        delete host.cloud[key];
        return [null, true];
      }),
    },
  };
  const send = (name, data) => {
    for (const fn of handlers[name] || []) fn.call(app, data);
  };
  host.telegramInsets = (safe, content, height) => {
    app.safeAreaInset = { top: 0, right: 0, bottom: 0, left: 0, ...safe };
    app.contentSafeAreaInset = { top: 0, right: 0, bottom: 0, left: 0, ...content };
    if (height) app.viewportHeight = app.viewportStableHeight = height;
    for (const name of ["safeAreaChanged", "contentSafeAreaChanged", "viewportChanged"]) {
      send(name, { isStateStable: true });
    }
  };
  // Telegram going to the background ("deactivated") and coming back ("activated").
  host.telegramEvent = (name) => send(name);
  host.telegramTheme = (params) => {
    app.themeParams = { ...params };
    send("themeChanged");
  };
  host.telegramBack = () => backHandlers.forEach((fn) => fn());
  window.Telegram = { WebApp: app };
}
