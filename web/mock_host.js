// mock_host.js — a stand-in for the web app that hosts moonforge, for tests and trying out.
//
// Takes the game's match messages (StartMatch, AddGold with an amount, EndMatch), records
// them in moonforgeHost.received and answers as a host would, one reply each, a moment later:
// OnMatchStarted with a small JSON text, OnMatchSynced and OnMatchEnded with the balance.
//
// With "telegram" in the page's query it also fakes Telegram's mini-app object
// (window.Telegram.WebApp): every call the page makes is recorded in moonforgeHost.telegramCalls
// as [name, ...arguments], and moonforgeHost.telegramInsets(safe, content, height) changes the
// safe areas and the viewport height and sends the app's change events, as Telegram does.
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
    host.telegramCalls.push([name, ...args]);
  };
  const app = {
    version: "8.0",
    platform: "mock",
    themeParams: { bg_color: "#17212b", text_color: "#f5f5f5" },
    viewportHeight: window.innerHeight,
    viewportStableHeight: window.innerHeight,
    safeAreaInset: { top: 0, right: 0, bottom: 0, left: 0 },
    contentSafeAreaInset: { top: 0, right: 0, bottom: 0, left: 0 },
    ready: record("ready"),
    expand: record("expand"),
    disableVerticalSwipes: record("disableVerticalSwipes"),
    enableClosingConfirmation: record("enableClosingConfirmation"),
    disableClosingConfirmation: record("disableClosingConfirmation"),
    openLink: record("openLink"),
    onEvent(name, fn) {
      host.telegramCalls.push(["onEvent", name]);
      (handlers[name] = handlers[name] || []).push(fn);
    },
    HapticFeedback: {
      impactOccurred: record("HapticFeedback.impactOccurred"),
      notificationOccurred: record("HapticFeedback.notificationOccurred"),
    },
  };
  host.telegramInsets = (safe, content, height) => {
    app.safeAreaInset = { top: 0, right: 0, bottom: 0, left: 0, ...safe };
    app.contentSafeAreaInset = { top: 0, right: 0, bottom: 0, left: 0, ...content };
    if (height) app.viewportHeight = app.viewportStableHeight = height;
    for (const name of ["safeAreaChanged", "contentSafeAreaChanged", "viewportChanged"]) {
      for (const fn of handlers[name] || []) fn.call(app, { isStateStable: true });
    }
  };
  window.Telegram = { WebApp: app };
}
