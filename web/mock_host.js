// mock_host.js — a stand-in for the web app that hosts moonforge, for tests and trying out.
//
// Takes the game's match messages (StartMatch, AddGold with an amount, EndMatch), records
// them in moonforgeHost.received and answers as a host would, one reply each, a moment later:
// OnMatchStarted with a small JSON text, OnMatchSynced and OnMatchEnded with the balance.
"use strict";

window.moonforgeHost = {
  received: [],
  balance: 0,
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
